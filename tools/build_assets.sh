#!/usr/bin/env bash
# Builds the whole asset tree: build_assets.sh SOURCE_ROOT OUT_DIR [SETS_DIR].
# SETS_DIR: where the art is drawn again for the pixel sets (see build_art.sh).
set -euo pipefail
root=${1:?usage: build_assets.sh SOURCE_ROOT OUT_DIR}
out=${2:?usage: build_assets.sh SOURCE_ROOT OUT_DIR [SETS_DIR]}
sets=${3:-}
mkdir -p "$out/data"
if compgen -G "$root/assets/data/*.json" >/dev/null; then cp -u "$root"/assets/data/*.json "$out/data/"; fi
if [ -n "$sets" ]; then
  "$root/tools/build_art.sh" "$root/assets/art" "$out" "$sets" "$root/tools/art_scales.txt"
else
  "$root/tools/build_art.sh" "$root/assets/art" "$out"
fi
[ -x "$root/tools/build_sound.sh" ] && "$root/tools/build_sound.sh" "$root/assets/sound" "$out"
[ -x "$root/tools/copy_fonts.sh" ] && "$root/tools/copy_fonts.sh" "$out"
exit 0
