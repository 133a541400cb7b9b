#!/usr/bin/env bash
# Plays seeded matches with a built-in player and prints, for each skill, opponent and reaction time,
# the points and matches it won with their 95 % intervals (Wilson), shots per point and faults per
# match; then the tournament ladder rung by rung for the skills in --ladder-skills; then whether the
# balance targets in docs/balance.md hold.
#
#   tools/balance.sh [--deuce PATH] [--matches N] [--seed N] [--player auto|human]
#                    [--skills "0.2 0.5 0.8"] [--reaction-ms "150 200 250 300 350"]
#                    [--input-delay-ms N] [--ladder-skills "0.5 0.8"] [--ladder-reaction-ms N]
#                    [--no-ladder] [--jobs N]
#
# PATH defaults to build/release/deuce (what ./play builds). Each cell is one process (--jobs at a
# time, default 6); with five reaction times (85 cells of 40 matches) it took 9 minutes on 6 cores
# of a shared machine, about three times that on 2 (docs/balance.md). Exits 1 when a match does not
# finish.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deuce="$here/build/release/deuce"
matches=40
seed=1
player=human
skills="0.2 0.5 0.8"
reactions="250"
delay=70
ladder_skills="0.5 0.8"
ladder_reaction=250
ladder=1
jobs=6
while [[ $# -gt 0 ]]; do
    case "$1" in
        --deuce) deuce=$2; shift 2 ;;
        --matches) matches=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --player) player=$2; shift 2 ;;
        --skills|--skill) skills=$2; shift 2 ;;
        --reaction-ms) reactions=$2; shift 2 ;;
        --input-delay-ms) delay=$2; shift 2 ;;
        --ladder-skills) ladder_skills=$2; shift 2 ;;
        --ladder-reaction-ms) ladder_reaction=$2; shift 2 ;;
        --no-ladder) ladder=0; shift ;;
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

# A cell: skill, reaction, mode, level, name.
cells=()
for skill in $skills; do
    for r in $reactions; do
        for d in 0 1 2; do cells+=("$skill $r single $d"); done
    done
done
if ((ladder)); then
    for skill in $ladder_skills; do
        for rung in $(seq 0 19); do cells+=("$skill $ladder_reaction tournament $rung"); done
    done
fi
run_cell() {
    read -r skill r mode level <<<"$1"
    local args
    if [[ $mode == single ]]; then args="--difficulty $level"; else args="--mode tournament --rung $level"; fi
    local out="$work/$skill-$r-$mode-$level"
    local timing=""
    [[ $player == human ]] && timing="--reaction-ms $r --input-delay-ms $delay"
    # shellcheck disable=SC2086
    "$deuce" --headless --autoplay --player "$player" --skill "$skill" $timing --seed "$seed" \
        --matches "$matches" --data-dir "$out.data" $args >"$out.out" 2>"$out.err"
    echo $? >"$out.rc"
}
export -f run_cell
export work deuce player seed matches delay
start=$(date +%s)
printf '%s\n' "${cells[@]}" | xargs -P "$jobs" -I{} bash -c 'run_cell "$@"' _ {} || true

# One line per cell: its figures, with the interval bounds of points and matches won.
summary() {
    awk -v want="$matches" '
        function wilson(k, n, side,   p, z, c, h) {
            if (n == 0) return 0
            z = 1.96; p = k / n; c = (p + z * z / (2 * n)) / (1 + z * z / n)
            h = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
            return 100 * (side < 0 ? (c - h < 0 ? 0 : c - h) : (c + h > 1 ? 1 : c + h))
        }
        /^RESULT/ {
            n++
            if ($2 == "winner=player") w++
            for (k = 2; k <= NF; k++) { split($k, kv, "="); v[kv[1]] += kv[2] }
        }
        /^SHOTS/ { for (k = 2; k <= NF; k++) { split($k, kv, "="); if (kv[1] == "player_points") mine += kv[2] } }
        END {
            pts = v["points"]
            printf "%d %d %.1f %.1f %.1f %.1f %.1f %.1f %.2f %.2f %d\n", n, pts, pts ? 100 * mine / pts : 0,
                wilson(mine, pts, -1), wilson(mine, pts, 1), n ? 100 * w / n : 0, wilson(w, n, -1), wilson(w, n, 1),
                pts ? v["shots"] / pts : 0, n ? v["faults"] / n : 0, want - n
        }' "$1"
}

status=0
names=(ROOKIE EXPERIENCED PROFESSIONAL)
header() {
    printf '%-5s %-13s %8s %7s %6s %20s %21s %6s %6s\n' skill opponent reaction matches points "points won [95 %]" \
        "matches won [95 %]" shots faults
}
row() {  # skill name reaction file
    local line
    line=$(summary "$4.out")
    read -r n pts pw plo phi mw mlo mhi spp fpm unfinished <<<"$line"
    printf '%-5s %-13s %6s ms %7d %6d %5.1f%% [%4.1f-%5.1f] %6.1f%% [%4.1f-%5.1f] %6.2f %6.2f\n' "$1" "$2" "$3" "$n" \
        "$pts" "$pw" "$plo" "$phi" "$mw" "$mlo" "$mhi" "$spp" "$fpm"
    echo "$1 $2 $3 $mw $pw" >>"$work/rates"
    local rc
    rc=$(cat "$4.rc" 2>/dev/null || echo 1)
    if [[ $rc != 0 || $unfinished != 0 ]]; then
        echo "balance.sh: skill $1, $2 at $3 ms: $unfinished of $matches matches did not finish (exit $rc):" >&2
        grep -v '^\[' "$4.err" | tail -3 >&2 || true
        status=1
    fi
}
: >"$work/rates"
echo "Single matches (--player $player, input delay $delay ms, $matches matches a cell, seed $seed)"
header
for skill in $skills; do
    for d in 0 1 2; do
        for r in $reactions; do row "$skill" "${names[$d]}" "$r" "$work/$skill-$r-single-$d"; done
    done
done
if ((ladder)); then
    echo
    echo "Tournament ladder at $ladder_reaction ms"
    header
    for skill in $ladder_skills; do
        for rung in $(seq 0 19); do row "$skill" "RUNG_$rung" "$ladder_reaction" "$work/$skill-$ladder_reaction-tournament-$rung"; done
    done
fi

# The targets, from the figures above.
echo
echo "Targets"
awk -v reactions="$reactions" -v lr="$ladder_reaction" '
    { m[$1 " " $2 " " $3] = $4; p[$1 " " $2 " " $3] = $5 }
    function say(ok, text) { printf "  %-8s %s\n", ok ? "met" : "NOT MET", text }
    function have(k) { return k in m }
    END {
        if (have("0.2 ROOKIE 250")) {
            say(p["0.2 ROOKIE 250"] >= 30, sprintf("0.2 wins >= 30 %% of ROOKIE points at 250 ms: %.1f %%", p["0.2 ROOKIE 250"]))
            say(m["0.2 ROOKIE 250"] >= 15, sprintf("0.2 wins >= 15 %% of ROOKIE matches at 250 ms: %.1f %%", m["0.2 ROOKIE 250"]))
        }
        if (have("0.5 ROOKIE 250"))
            say(m["0.5 ROOKIE 250"] >= 55, sprintf("0.5 wins >= 55 %% of ROOKIE matches at 250 ms: %.1f %%", m["0.5 ROOKIE 250"]))
        if (have("0.8 ROOKIE 250")) {
            say(m["0.8 ROOKIE 250"] >= 80, sprintf("0.8 wins >= 80 %% of ROOKIE matches at 250 ms: %.1f %%", m["0.8 ROOKIE 250"]))
            say(m["0.8 PROFESSIONAL 250"] <= 40, sprintf("0.8 wins <= 40 %% of PROFESSIONAL matches at 250 ms: %.1f %%", m["0.8 PROFESSIONAL 250"]))
        }
        n = split(reactions, r, " ")
        if (n > 1) {
            worst_step = 0; rises = 0
            for (k in m) {
                split(k, f, " ")
                if (f[2] ~ /^RUNG/) continue
                for (i = 1; i < n; i++) {
                    a = f[1] " " f[2] " " r[i]; b = f[1] " " f[2] " " r[i + 1]
                    if (f[3] != r[i] || !(b in m)) continue
                    d = m[a] - m[b]
                    if (d > worst_step) worst_step = d
                    if (-d > worst_rise) worst_rise = -d
                }
            }
            say(worst_step <= 30, sprintf("no cell falls by more than 30 points a reaction step: largest fall %.1f", worst_step))
            say(worst_rise <= 0, sprintf("no cell rises as reaction slows: largest rise %.1f", worst_rise))
        }
        for (s = 0; s <= 1; s += 0.1) {
            key = sprintf("%.1f", s)
            if (!have(key " RUNG_0 " lr)) continue
            flat = 0; longest = 0; drop3 = 0; rising = 0
            for (g = 1; g < 20; g++) {
                a = m[key " RUNG_" (g - 1) " " lr]; b = m[key " RUNG_" g " " lr]
                if (b > a) rising++
                if (b == a) { flat++; if (flat > longest) longest = flat } else flat = 0
                if (g >= 3 && m[key " RUNG_" (g - 3) " " lr] - b > drop3) drop3 = m[key " RUNG_" (g - 3) " " lr] - b
            }
            say(rising == 0, sprintf("%s: the ladder never rises with the rung (rises: %d)", key, rising))
            say(longest <= 3, sprintf("%s: no flat stretch of more than 3 rungs (longest %d)", key, longest))
            say(drop3 <= 25, sprintf("%s: no drop of more than 25 points over 3 rungs (largest %.1f)", key, drop3))
        }
    }' "$work/rates"
echo
echo "$(( $(date +%s) - start )) s for ${#cells[@]} cells on $jobs processes"
exit $status
