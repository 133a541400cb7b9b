#!/usr/bin/env bash
# The page's main menu in headless chromium: tools/web_screenshot.mjs, with its Node packages.
#   tools/web_screenshot.sh [URL] [OUT.png] [WxH]     no URL: builds and serves build/web/ itself
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 0 ] || [ -z "${1:-}" ] && "$here/tools/web_build.sh" >/dev/null
"$here/tools/web_node_deps.sh"
exec node "$here/tools/web_screenshot.mjs" "$@"
