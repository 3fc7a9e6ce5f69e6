#!/usr/bin/env bash
# Builds the whole asset tree: build_assets.sh SOURCE_ROOT OUT_DIR.
set -euo pipefail
root=${1:?usage: build_assets.sh SOURCE_ROOT OUT_DIR}
out=${2:?usage: build_assets.sh SOURCE_ROOT OUT_DIR}
mkdir -p "$out/data"
if compgen -G "$root/assets/data/*.json" >/dev/null; then cp -u "$root"/assets/data/*.json "$out/data/"; fi
"$root/tools/build_art.sh" "$root/assets/art" "$out"
[ -x "$root/tools/build_sound.sh" ] && "$root/tools/build_sound.sh" "$root/assets/sound" "$out"
[ -x "$root/tools/copy_fonts.sh" ] && "$root/tools/copy_fonts.sh" "$out"
exit 0
