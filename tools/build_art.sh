#!/usr/bin/env bash
# Rasterises every SVG under SRC into OUT, keeping the folder layout:
# SRC/ui/pause_icon_128.svg becomes OUT/ui/pause_icon_128.png. The SVG's own
# width and height (in px) are the size of the PNG, so each source fixes its size.
#
# With SETS_DIR and SCALES (tools/art_scales.txt) it also draws the pixel sets a window
# loads: for each set S (1x, 1.5x, 2x, 3x) every SVG again at S times the largest scale the
# image is drawn at, into SETS_DIR/Sx/ (the atlas packer makes the sets' atlases from them).
# Only sources newer than their PNG (or than the scales) are redrawn, which keeps rebuilds
# quick; the drawing runs on up to eight cores.
set -euo pipefail
src=${1:?usage: build_art.sh SRC_DIR OUT_DIR [SETS_DIR SCALES]}
out=${2:?usage: build_art.sh SRC_DIR OUT_DIR [SETS_DIR SCALES]}
sets_dir=${3:-}
scales=${4:-}
command -v rsvg-convert >/dev/null || { echo "build_art: rsvg-convert missing (package librsvg2-bin)" >&2; exit 1; }

# The pixel sets, as scale and folder name.
set_scales=(1 1.5 2 3)

# The first line of SCALES whose pattern matches REL: its scale, "flat", or 1.
scale_of() {
  local rel=$1 pattern value
  [ -n "$scales" ] || { echo 1; return; }
  while read -r pattern value _; do
    [ -z "$pattern" ] || [ "${pattern#\#}" != "$pattern" ] && continue
    # shellcheck disable=SC2053 # the pattern is a glob on purpose; "*" stays in its folder
    if [[ $rel == $pattern ]] && [[ ${rel//[^\/]/} == "${pattern//[^\/]/}" ]]; then echo "$value"; return; fi
  done < "$scales"
  echo 1
}

# The width and height of an SVG's root element.
svg_size() {
  tr '\n' ' ' < "$1" | grep -o '<svg[^>]*>' | head -1 |
    sed -n 's/.*width="\([0-9.]*\)[^"]*".*height="\([0-9.]*\)[^"]*".*/\1 \2/p'
}

jobs=$(mktemp)
trap 'rm -f "$jobs"' EXIT
while IFS= read -r -d '' svg; do
  rel=${svg#"$src"/}
  rel=${rel%.svg}.png
  png="$out/$rel"
  if [ ! -e "$png" ] || [ "$svg" -nt "$png" ]; then
    printf '%s\0%s\0%s\0%s\0' "$svg" "$png" - - >> "$jobs"
  fi
  [ -n "$sets_dir" ] || continue
  size=$(svg_size "$svg")
  [ -n "$size" ] || { echo "build_art: $rel has no width and height" >&2; exit 1; }
  read -r w h <<< "$size"
  scale=$(scale_of "$rel")
  for s in "${set_scales[@]}"; do
    target="$sets_dir/${s}x/$rel"
    if [ ! -e "$target" ] || [ "$svg" -nt "$target" ] || [ "$scales" -nt "$target" ]; then
      # Whole pixels, at least one; a flat image keeps its own size in every set.
      read -r tw th < <(awk -v w="$w" -v h="$h" -v s="$s" -v k="$scale" 'BEGIN {
        z = (k == "flat") ? 1 : s * k; x = int(w * z + 0.5); y = int(h * z + 0.5);
        print (x < 1 ? 1 : x), (y < 1 ? 1 : y) }')
      printf '%s\0%s\0%s\0%s\0' "$svg" "$target" "$tw" "$th" >> "$jobs"
    fi
  done
done < <(find "$src" -name '*.svg' -print0 | sort -z)

draw() {
  local svg=$1 png=$2 w=$3 h=$4 size=()
  [ "$w" = - ] || size=(-w "$w" -h "$h")
  mkdir -p "$(dirname "$png")"
  if ! rsvg-convert --format=png "${size[@]}" -o "$png.tmp" "$svg"; then
    echo "build_art: cannot rasterise $svg" >&2; rm -f "$png.tmp"; return 1
  fi
  mv "$png.tmp" "$png"
}
export -f draw
xargs -0 -r -n 4 -P 8 bash -c 'draw "$@"' _ < "$jobs"
