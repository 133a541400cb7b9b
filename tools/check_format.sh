#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format, naming each such file.
#   check_format.sh          check the sources: tracked ones and new ones git does not track yet
#   check_format.sh --fix    rewrite them in place
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
command -v clang-format >/dev/null || { echo "deuce: clang-format is not installed (tools/packages.txt)" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # New files too (not the ignored ones), and none that is deleted but not yet committed so.
    mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | sort -u |
        while read -r f; do [[ -f $f ]] && echo "$f"; done)
else
    mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
if [[ ${1:-} == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    printf 'deuce: not formatted as .clang-format says (tools/check_format.sh --fix): %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "deuce: ${#files[@]} sources follow .clang-format" >&2
