#!/usr/bin/env bash
# Installs the Debian packages named in LIST files (one a line, # comments) that are not installed yet,
# through sudo when not root. Usage: tools/install_packages.sh LIST...
set -euo pipefail
mapfile -t wanted < <(cat "$@" | sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deuce: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq >&2
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
