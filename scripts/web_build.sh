#!/bin/bash
# make web: the game for a browser in build-web/: the page (index.html), its script and
# module (frostel.js, frostel.wasm) and the packed assets (assets.js, assets.data).
#   scripts/web_build.sh [NATIVE_BUILD_DIR] [WEB_BUILD_DIR]
# The assets are built by the desktop build (they are the same files); the module by
# Emscripten from the same sources, with the web back end in place of SDL.
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE=${1:-build}
WEB=${2:-build-web}
JOBS=${JOBS:-8}
# Emscripten's optimiser needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs

cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$NATIVE" -j "$JOBS" --target assets tutorial_screenshot
emcmake cmake -S . -B "$WEB" -DCMAKE_BUILD_TYPE=Release -DFROSTEL_TESTS=OFF > /dev/null
cmake --build "$WEB" -j "$JOBS" --target frostel

# What the page downloads of the assets: not the images it draws from elsewhere nor the
# fonts' licence texts (they ship beside the page).
STAGE="$WEB/assets-stage"
rm -rf "$STAGE"
mkdir -p "$STAGE"
cp -a "$NATIVE/assets" "$STAGE/assets"
# The page draws for the canvas's pixels from the 1x pixel set, or the 2x where a point has
# more than one pixel: a portrait canvas is as tall as the viewport at most, and a phone's
# or a high-density laptop's viewport holds about 2 pixels a point (2532 of 1280 on a
# 6.1-inch phone; the tallest, 2796, shows the 2x art 1.1 times larger). The 1.5x and 3x
# sets stay out (4.3 and 10 MB), and so do the images' own files where a set has them
# elsewhere (an atlas, a picture of its own). The 2x set is a package of its own, which
# the page downloads only for a canvas of more than a pixel a point.
if [ -f "$STAGE/assets/scaled/1x/index.txt" ]; then
  find "$STAGE/assets/scaled" -mindepth 1 -maxdepth 1 ! -name 1x ! -name 2x -exec rm -rf {} +
  awk '$1 != $2 {print $1}' "$STAGE/assets/scaled/1x/index.txt" | while read -r image; do
    case "$image" in */../*|../*|/*) continue ;; esac   # only paths inside the tree
    rm -f "$STAGE/assets/$image"
  done
fi
mkdir -p "$WEB/licenses"
if [ -d "$STAGE/assets/fonts/licenses" ]; then
  cp -a "$STAGE/assets/fonts/licenses/." "$WEB/licenses/"
  rm -rf "$STAGE/assets/fonts/licenses"
fi
rm -f "$WEB/assets-2x.js" "$WEB/assets-2x.data"
if [ -d "$STAGE/assets/scaled/2x" ]; then
  mkdir -p "$STAGE-2x"
  mv "$STAGE/assets/scaled/2x" "$STAGE-2x/2x"
  python3 /usr/share/emscripten/tools/file_packager.py "$WEB/assets-2x.data" --preload "$STAGE-2x/2x@/assets/scaled/2x" \
    --js-output="$WEB/assets-2x.js" > /dev/null
  rm -rf "$STAGE-2x"
fi
python3 /usr/share/emscripten/tools/file_packager.py "$WEB/assets.data" --preload "$STAGE/assets@/assets" \
  --js-output="$WEB/assets.js" > /dev/null
rm -rf "$STAGE"
cp web/index.html "$WEB/index.html"


echo "built $WEB:"
ls -l "$WEB"/index.html "$WEB"/frostel.js "$WEB"/frostel.wasm "$WEB"/assets*.js "$WEB"/assets*.data | awk '{printf "  %-28s %10d bytes\n", $9, $5}'
