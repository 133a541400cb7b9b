#!/usr/bin/env bash
# Builds the web version (tools/web_build.sh) and plays it in Debian's chromium: tests/web/.
# Screenshots go to build/web-test/ (DEUCE_SCREENSHOTS to change). Usage: tools/web_test.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/tools/web_build.sh" >/dev/null

"$here/tools/web_node_deps.sh"
cd "$here/tests/web"
node --test browser.test.mjs
