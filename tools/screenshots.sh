#!/usr/bin/env bash
# Pictures of the front end for the docs: the main menu, the settings and record screens, the ladder,
# the store's three pages, the pause overlay and the result overlay, at 1280x720 and 720x1280, drawn
# off screen (no display needed).
#   tools/screenshots.sh [BUILD_DIR]     (default build/release, as ./play and ./check make it; writes docs/screenshots/)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
if [ ! -f "$build/build.ninja" ]; then
    echo "screenshots: no configured build in $build (run ./play --version or ./check first)" >&2
    exit 2
fi
cmake --build "$build" --target deuce_screenshot_tour >&2
out=$here/docs/screenshots
mkdir -p "$out"
for size in 1280x720 720x1280; do
    "$build/tools/deuce_screenshot_tour" "$out" "$size"
done
