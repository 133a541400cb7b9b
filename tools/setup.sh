#!/usr/bin/env bash
# Installs the Debian packages the project needs (when missing) and builds one configuration.
# Usage: tools/setup.sh PRESET [TARGET]   (release, debug or asan; TARGET: one target, e.g. deuce_assets)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
preset=${1:-release}
target=${2:-}

mapfile -t wanted < <(grep -v '^#' "$here/tools/packages.txt" | sed '/^$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deuce: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq >&2
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

cd "$here"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >&2
fi
# Two cores on small machines; all of them otherwise.
cmake --build --preset "$preset" -j "$(nproc)" ${target:+--target "$target"} >&2
