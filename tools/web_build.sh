#!/usr/bin/env bash
# Builds the web version into build/web/ (a static folder any web server can serve):
# index.html, the game and its assets named by content (deuce.<hash>.wasm, .data, .js) with their
# Brotli and gzip copies, the service worker and the app manifest (tools/web_pack.mjs).
#
# Usage: tools/web_build.sh
#   Installs the Debian packages of tools/web_packages.txt when missing, builds the WebAssembly
#   libraries once (tools/web_deps.sh; DEUCE_WEB_DEPS says where they are kept), the desktop's asset
#   generators (voices, sounds, flags: they run on this machine) and then the page.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${DEUCE_JOBS:-$(nproc)}
[ "$jobs" -gt 6 ] && jobs=6
export DEUCE_JOBS=$jobs

"$here/tools/install_packages.sh" "$here/tools/web_packages.txt"
# Node serves the page and runs emcc's JavaScript passes: the system's own, else Debian's.
command -v node >/dev/null || "$here/tools/install_packages.sh" <(echo nodejs)

# The generated assets come from the desktop build tree; only their generators are built.
"$here/tools/setup.sh" release deuce_assets

prefix=$("$here/tools/web_deps.sh" | tail -1)
em_config=$(dirname "$prefix")/emscripten.config
export EM_CONFIG="$em_config"
export NODE_PATH=/usr/share/nodejs

tree="$here/build/web-tree"
if [ ! -f "$tree/build.ninja" ] || ! grep -q "DEUCE_WEB_DEPS:PATH=$prefix\$" "$tree/CMakeCache.txt"; then
  emcmake cmake -S "$here" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDEUCE_WEB_DEPS="$prefix" -DDEUCE_WEB_ASSETS="$here/build/release/assets" \
    -DDEUCE_WEB_OUT="$here/build/web" >&2
fi
cmake --build "$tree" -j "$jobs" >&2
echo "$here/build/web"
