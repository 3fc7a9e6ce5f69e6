#!/usr/bin/env bash
# Rasterises every SVG under SRC into OUT, keeping the folder layout:
# SRC/ui/pause_icon_128.svg becomes OUT/ui/pause_icon_128.png. The SVG's own
# width and height (in px) are the size of the PNG, so each source fixes its size.
# Only sources newer than their PNG are redrawn, which keeps rebuilds quick.
set -euo pipefail
src=${1:?usage: build_art.sh SRC_DIR OUT_DIR}
out=${2:?usage: build_art.sh SRC_DIR OUT_DIR}
command -v rsvg-convert >/dev/null || { echo "build_art: rsvg-convert missing (package librsvg2-bin)" >&2; exit 1; }
failed=0
while IFS= read -r -d '' svg; do
  rel=${svg#"$src"/}
  png="$out/${rel%.svg}.png"
  if [ ! -e "$png" ] || [ "$svg" -nt "$png" ]; then
    mkdir -p "$(dirname "$png")"
    if ! rsvg-convert --format=png -o "$png.tmp" "$svg"; then
      echo "build_art: cannot rasterise $rel" >&2; rm -f "$png.tmp"; failed=1; continue
    fi
    mv "$png.tmp" "$png"
  fi
done < <(find "$src" -name '*.svg' -print0)
exit $failed
