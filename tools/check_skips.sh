#!/usr/bin/env bash
# Fails when a test skipped itself for a reason not in the allowed list.
#   check_skips.sh JUNIT_FILE [ALLOWED_FILE]
# JUNIT_FILE is what `ctest --output-junit` wrote; ALLOWED_FILE (default tests/allowed_skips.txt) holds
# one phrase a line that a skipped test's output must contain.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
junit=${1:?usage: check_skips.sh JUNIT_FILE [ALLOWED_FILE]}
allowed=${2:-$here/tests/allowed_skips.txt}
[[ -r $junit ]] || { echo "deuce: no test report at $junit" >&2; exit 1; }
[[ -r $allowed ]] || { echo "deuce: cannot read $allowed" >&2; exit 1; }

awk '
FNR == NR {
    if ($0 !~ /^#/ && $0 !~ /^[ \t]*$/) phrases[++n] = $0
    next
}
/<testcase / {
    name = $0
    sub(/.*<testcase name="/, "", name)
    sub(/".*/, "", name)
    text = ""; skipped = 0; reason = ""; reason_lines = 0
}
/<skipped / { skipped = 1 }
{
    text = text $0 "\n"
    # The few lines after gtest "file:line: Skipped" line hold the reason the test gave.
    if ($0 ~ /<\/system-out>/ || $0 ~ /^\[  SKIPPED/) reason_lines = 0
    if (reason_lines > 0 && $0 !~ /^[ \t]*$/) { reason = reason (reason == "" ? "" : " | ") $0; --reason_lines }
    if ($0 ~ /: Skipped$/) reason_lines = 3
}
/<\/testcase>/ {
    if (!skipped) next
    ++total
    for (i = 1; i <= n; ++i) if (index(text, phrases[i])) next
    printf "deuce: %s skipped: %s\n", name, (reason == "" ? "(no reason given)" : reason) > "/dev/stderr"
    ++bad
}
END {
    if (bad) {
        printf "deuce: %d test(s) skipped for a reason this machine should not have; the allowed ones are in %s\n", bad, ARGV[1] > "/dev/stderr"
        exit 1
    }
    if (total) printf "deuce: %d test(s) skipped for a reason the machine cannot help (allowed)\n", total
}
' "$allowed" "$junit"
