#!/usr/bin/env bash
# Lays every PNG under ASSET_DIR onto one sheet, each tile labelled with its path under
# ASSET_DIR and its pixel size, so the whole art set can be checked at a glance.
# Tiles sit on a grey checkerboard: white images the game tints and soft transparent
# edges stay visible. Big images are shrunk to fit the tile, small ones are shown at
# their own size (never blown up), so relative sizes still read.
#   tools/contact_sheet.sh build/assets /tmp/sheet.png [TILE_PX]
set -euo pipefail
src=${1:?usage: contact_sheet.sh ASSET_DIR OUT.png [TILE_PX]}
out=${2:?usage: contact_sheet.sh ASSET_DIR OUT.png [TILE_PX]}
tile=${3:-160}
for tool in convert montage; do
  # Debian's imagemagick puts the real tools in /usr/bin; prefer them over stand-ins.
  if [ -x "/usr/bin/$tool" ]; then declare "$tool=/usr/bin/$tool"; else declare "$tool=$tool"; fi
done
command -v "$convert" >/dev/null && command -v "$montage" >/dev/null ||
  { echo "contact_sheet: ImageMagick missing (package imagemagick)" >&2; exit 1; }
src=${src%/}
[ -d "$src" ] || { echo "contact_sheet: no such folder: $src" >&2; exit 1; }
# The labels are drawn with a font of the tree itself: ImageMagick's default (Helvetica
# through Ghostscript) is not installed, and the game's own fonts always are.
font=""
for candidate in "$src/fonts/helsinki.ttf" "$src/fonts/BMJUA_ttf.ttf" "$src/fonts/GodoB.ttf"; do
  if [ -f "$candidate" ]; then font=$candidate; break; fi
done
[ -n "$font" ] || { echo "contact_sheet: no font under $src/fonts to label the tiles with" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One checkerboard the size of a tile, cut to each image's shrunk size below.
"$convert" -size "${tile}x${tile}" pattern:checkerboard -fill '#8a94a3' -opaque '#999999' \
  -fill '#6c7582' -opaque '#666666' -scale 200% -crop "${tile}x${tile}+0+0" +repage "$work/checker.png"

cell=$((tile * 5 / 4))   # wider than tall, to leave room for the labels
n=0
while IFS= read -r -d '' png; do
  rel=${png#"$src"/}
  size=$("$convert" "$png" -format '%wx%h' info: 2>/dev/null) ||
    { echo "contact_sheet: cannot read $rel" >&2; continue; }
  n=$((n + 1))
  # Folder on the first line, file name and size on the second: long names stay readable.
  dir=$(dirname "$rel"); [ "$dir" = . ] && dir=""
  label="${dir:+$dir/}\n$(basename "$rel") ($size)"
  label=${label//%/%%}   # ImageMagick reads % as an escape in labels
  t=$(printf '%s/%04d.png' "$work" "$n")
  # Shrink only ('>'), lay the image over a piece of board cut to its shrunk size, then
  # centre that in a plain tile so the board also shows where the image ends.
  "$convert" "$png" -resize "${tile}x${tile}>" "$t.fit.png"
  fit=$("$convert" "$t.fit.png" -format '%wx%h' info:)
  "$convert" "$work/checker.png" -crop "$fit+0+0" +repage "$t.fit.png" -composite \
    -background '#55606e' -gravity center -extent "${cell}x${tile}" -set label "$label" "$t"
  rm -f "$t.fit.png"
done < <(find "$src" -name '*.png' -print0 | sort -z)

[ "$n" -gt 0 ] || { echo "contact_sheet: no PNG under $src" >&2; exit 1; }
cols=$(( n < 8 ? n : 8 ))
"$montage" "$work"/[0-9]*.png -tile "${cols}x" -geometry "${cell}x${tile}+6+6" \
  -font "$font" -background '#2b3140' -fill '#f4f7fb' -pointsize 10 -depth 8 "$out"
echo "contact_sheet: $n images -> $out"
