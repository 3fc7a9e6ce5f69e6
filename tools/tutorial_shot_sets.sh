#!/usr/bin/env bash
# The tutorial's screenshot for each pixel set: tutorial_shot_sets.sh SCALE_PNG SHOT ASSET_DIR
# WIDTH HEIGHT DRAWN. SHOT is the game shot at the largest set's window; the tutorial lays it
# out at WIDTH x HEIGHT points and draws it DRAWN times that, so set S gets it at S x DRAWN
# texels a point, in ASSET_DIR/scaled/S/, with its line in that set's index.
set -euo pipefail
scale_png=${1:?usage: tutorial_shot_sets.sh SCALE_PNG SHOT ASSET_DIR WIDTH HEIGHT DRAWN}
shot=${2:?}; assets=${3:?}; width=${4:?}; height=${5:?}; drawn=${6:?}
name=tutorial_screen_shot.png
for dir in "$assets"/scaled/*/; do
  set_name=$(basename "$dir")
  scale=${set_name%x}
  read -r w h < <(awk -v w="$width" -v h="$height" -v s="$scale" -v d="$drawn" 'BEGIN { printf "%d %d\n", w * s * d + 0.5, h * s * d + 0.5 }')
  "$scale_png" "$shot" "$dir$name" "$w" "$h"
  index="$dir/index.txt"
  # Another build's line for it goes first; the rest of the index stays as the packer wrote it.
  grep -v "^$name " "$index" > "$index.tmp" || true
  echo "$name scaled/$set_name/$name 0 0 $w $h 0 0 $w $h $width $height 1" >> "$index.tmp"
  mv "$index.tmp" "$index"
done
