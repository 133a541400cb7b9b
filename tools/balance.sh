#!/usr/bin/env bash
# Plays seeded matches with the built-in player at each difficulty (and at the first and last rung
# of the tournament) and prints, per row: the player's win rate, mean shots per point, faults per
# match and the points that the driver's safety rule had to end.
#
#   tools/balance.sh [--deuce PATH] [--matches N] [--seed N] [--skill X]
#
# PATH defaults to build/release/deuce (what ./play builds). Exits 1 when a match does not finish or
# when the rookie opponent is not easier than the professional one.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deuce="$here/build/release/deuce"
matches=100
seed=1
skill=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --deuce) deuce=$2; shift 2 ;;
        --matches) matches=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --skill) skill="--skill $2"; shift 2 ;;
        *) echo "balance.sh: unknown argument '$1' (see the header of tools/balance.sh)" >&2; exit 2 ;;
    esac
done
if [[ ! -x "$deuce" ]]; then
    echo "balance.sh: no deuce binary at $deuce (build it, or pass --deuce PATH)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-balance.XXXXXX")
trap 'rm -rf "$work"' EXIT

rows=("single 0 ROOKIE" "single 1 EXPERIENCED" "single 2 PROFESSIONAL" "tournament 0 RUNG_0" "tournament 19 RUNG_19")
pids=()
for i in "${!rows[@]}"; do
    read -r mode level name <<<"${rows[$i]}"
    if [[ $mode == single ]]; then args=(--difficulty "$level"); else args=(--mode tournament --rung "$level"); fi
    # shellcheck disable=SC2086
    ( "$deuce" --headless --autoplay --seed "$seed" --matches "$matches" "${args[@]}" $skill \
        >"$work/$i.out" 2>"$work/$i.err"; echo $? >"$work/$i.rc" ) &
    pids+=($!)
done
wait "${pids[@]}"

status=0
printf '%-14s %8s %9s %16s %15s %13s %10s\n' opponent matches "win rate" "shots per point" "faults a match" "safety points" unfinished
declare -A win
for i in "${!rows[@]}"; do
    read -r mode level name <<<"${rows[$i]}"
    rc=$(cat "$work/$i.rc")
    line=$(awk -v want="$matches" '
        /^RESULT/ {
            n++
            if ($2 == "winner=player") w++
            for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] += kv[2] }
        }
        /^SHOTS/ { for (k = 2; k <= NF; k++) { split($k, kv, "="); if (kv[1] == "safety_points") safety += kv[2] } }
        END {
            rate = n ? 100 * w / n : 0
            spp = v["points"] ? v["shots"] / v["points"] : 0
            fpm = n ? v["faults"] / n : 0
            printf "%d %.1f %.2f %.2f %d %d\n", n, rate, spp, fpm, safety, want - n
        }' "$work/$i.out")
    read -r n rate spp fpm safety unfinished <<<"$line"
    printf '%-14s %8d %8.1f%% %16.2f %15.2f %13d %10d\n' "$name" "$n" "$rate" "$spp" "$fpm" "$safety" "$unfinished"
    win[$name]=$rate
    if [[ $rc != 0 || $unfinished != 0 ]]; then
        echo "balance.sh: $name: $unfinished of $matches matches did not finish (exit $rc):" >&2
        grep -v '^\[' "$work/$i.err" | tail -3 >&2 || true
        status=1
    fi
done
if awk -v a="${win[ROOKIE]}" -v b="${win[PROFESSIONAL]}" 'BEGIN { exit !(a > b) }'; then
    echo "rookie is easier than professional: ${win[ROOKIE]}% against ${win[PROFESSIONAL]}%"
else
    echo "balance.sh: the rookie opponent is not easier than the professional one" >&2
    status=1
fi
if awk -v a="${win[RUNG_0]}" -v b="${win[RUNG_19]}" 'BEGIN { exit !(a > b) }'; then
    echo "rung 0 is easier than rung 19: ${win[RUNG_0]}% against ${win[RUNG_19]}%"
else
    echo "balance.sh: rung 0 is not easier than rung 19" >&2
    status=1
fi
exit $status
