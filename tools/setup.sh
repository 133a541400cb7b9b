#!/usr/bin/env bash
# Installs the Debian packages the project needs (when missing) and builds one configuration.
# Usage: tools/setup.sh PRESET [TARGET]   (release, debug or asan; TARGET: one target, e.g. deuce_assets)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-release}
target=${2:-}

"$here/tools/install_packages.sh" "$here/tools/packages.txt"

cd "$here"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >&2
fi
# Two cores on small machines; all of them otherwise (DEUCE_JOBS to share a machine).
cmake --build --preset "$preset" -j "${DEUCE_JOBS:-$(nproc)}" ${target:+--target "$target"} >&2
