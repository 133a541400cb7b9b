#!/usr/bin/env bash
# Plays seeded matches with a built-in player against each difficulty and rungs 0, 10 and 19 of the
# tournament, at one or more skills, and prints a row per skill and opponent: the points and matches
# the player won, shots per point, faults per match and the points the driver's safety rule ended.
#
#   tools/balance.sh [--deuce PATH] [--matches N] [--seed N] [--player auto|human]
#                    [--skills "0.2 0.5 0.8"] [--reaction-ms N] [--jobs N]
#
# PATH defaults to build/release/deuce (what ./play builds); --player human with the skills of a
# beginner, a casual and a good player (0.2, 0.5, 0.8) is the default. Exits 1 when a match does not
# finish, or when at some skill the rookie opponent is not easier than the professional one.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deuce="$here/build/release/deuce"
matches=100
seed=1
player=human
skills="0.2 0.5 0.8"
reaction=""
jobs=$(nproc)
while [[ $# -gt 0 ]]; do
    case "$1" in
        --deuce) deuce=$2; shift 2 ;;
        --matches) matches=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --player) player=$2; shift 2 ;;
        --skills|--skill) skills=$2; shift 2 ;;
        --reaction-ms) reaction="--reaction-ms $2"; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        *) echo "balance.sh: unknown argument '$1' (see the header of tools/balance.sh)" >&2; exit 2 ;;
    esac
done
if [[ ! -x "$deuce" ]]; then
    echo "balance.sh: no deuce binary at $deuce (build it, or pass --deuce PATH)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-balance.XXXXXX")
trap 'rm -rf "$work"' EXIT

opponents=("single 0 ROOKIE" "single 1 EXPERIENCED" "single 2 PROFESSIONAL"
           "tournament 0 RUNG_0" "tournament 10 RUNG_10" "tournament 19 RUNG_19")
# One job a cell; each writes its output, errors and exit status beside its name.
cells=()
for skill in $skills; do
    for o in "${opponents[@]}"; do
        read -r mode level name <<<"$o"
        cells+=("$skill $mode $level $name")
    done
done
run_cell() {
    read -r skill mode level name <<<"$1"
    local args
    if [[ $mode == single ]]; then args="--difficulty $level"; else args="--mode tournament --rung $level"; fi
    local out="$work/$skill-$name"
    # shellcheck disable=SC2086
    "$deuce" --headless --autoplay --player "$player" --skill "$skill" $reaction --seed "$seed" \
        --matches "$matches" $args >"$out.out" 2>"$out.err"
    echo $? >"$out.rc"
}
export -f run_cell
export work deuce player reaction seed matches
printf '%s\n' "${cells[@]}" | xargs -P "$jobs" -I{} bash -c 'run_cell "$@"' _ {} || true

status=0
printf '%-6s %-13s %8s %11s %12s %16s %15s %13s %10s\n' skill opponent matches "points won" "matches won" \
    "shots per point" "faults a match" "safety points" unfinished
for skill in $skills; do
    declare -A won=()
    for o in "${opponents[@]}"; do
        read -r mode level name <<<"$o"
        f="$work/$skill-$name"
        rc=$(cat "$f.rc" 2>/dev/null || echo 1)
        line=$(awk -v want="$matches" '
            /^RESULT/ {
                n++
                if ($2 == "winner=player") w++
                for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] += kv[2] }
            }
            /^SHOTS/ {
                for (k = 2; k <= NF; k++) {
                    split($k, kv, "=")
                    if (kv[1] == "safety_points") safety += kv[2]
                    if (kv[1] == "player_points") mine += kv[2]
                }
            }
            END {
                rate = n ? 100 * w / n : 0
                points = v["points"] ? 100 * mine / v["points"] : 0
                spp = v["points"] ? v["shots"] / v["points"] : 0
                fpm = n ? v["faults"] / n : 0
                printf "%d %.1f %.1f %.2f %.2f %d %d\n", n, points, rate, spp, fpm, safety, want - n
            }' "$f.out")
        read -r n points rate spp fpm safety unfinished <<<"$line"
        printf '%-6s %-13s %8d %10.1f%% %11.1f%% %16.2f %15.2f %13d %10d\n' "$skill" "$name" "$n" "$points" "$rate" \
            "$spp" "$fpm" "$safety" "$unfinished"
        won[$name]=$rate
        if [[ $rc != 0 || $unfinished != 0 ]]; then
            echo "balance.sh: skill $skill, $name: $unfinished of $matches matches did not finish (exit $rc):" >&2
            grep -v '^\[' "$f.err" | tail -3 >&2 || true
            status=1
        fi
    done
    if ! awk -v a="${won[ROOKIE]}" -v b="${won[PROFESSIONAL]}" 'BEGIN { exit !(a >= b) }'; then
        echo "balance.sh: at skill $skill the rookie opponent is not easier than the professional one" >&2
        status=1
    fi
    unset won
done
exit $status
