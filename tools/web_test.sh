#!/usr/bin/env bash
# Builds the web version (tools/web_build.sh) and plays it in Debian's chromium: tests/web/.
# Screenshots go to build/web-test/ (DEUCE_SCREENSHOTS to change). Usage: tools/web_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/tools/web_build.sh" >/dev/null

if ! command -v npm >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm >&2
fi
cd "$here/tests/web"
# playwright-core only: it drives the system's browser and downloads none.
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error >&2
fi
node --test --test-reporter=spec browser.test.mjs
