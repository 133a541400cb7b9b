#!/usr/bin/env bash
# Plays seeded matches against each difficulty with --events and prints how play varies: which shots
# win points (the player's straight shots, light and strong flicks; the opponent's), the light share
# of the player's flicks, how deep rally balls land past the net (5th to 95th percentile, each side
# and both), and the median shots per point; shares with Wilson 95 % intervals, the median with an
# order-statistic one.
#
#   tools/variety.sh [--deuce PATH] [--matches N] [--seed N] [--player auto|human] [--skill X]
#                    [--reaction-ms N] [--input-delay-ms N] [--jobs N] [--events-dir DIR]
#
# With --events-dir the event files are kept there (one per difficulty); a rally ball is a strike
# that is not a serve, and its landing the first bounce after it beyond the net.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
deuce="$here/build/release/deuce"
matches=40
seed=1
player=human
skill=0.5
reaction=250
delay=70
jobs=3
keep=""
while [[ $# -gt 0 ]]; do
    case "$1" in
        --deuce) deuce=$2; shift 2 ;;
        --matches) matches=$2; shift 2 ;;
        --seed) seed=$2; shift 2 ;;
        --player) player=$2; shift 2 ;;
        --skill) skill=$2; shift 2 ;;
        --reaction-ms) reaction=$2; shift 2 ;;
        --input-delay-ms) delay=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --events-dir) keep=$2; shift 2 ;;
        *) echo "variety.sh: unknown argument '$1' (see the header of tools/variety.sh)" >&2; exit 2 ;;
    esac
done
[[ -x "$deuce" ]] || { echo "variety.sh: no deuce binary at $deuce (build it, or pass --deuce PATH)" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-variety.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=${keep:-$work}
mkdir -p "$out"

timing=""
[[ $player == human ]] && timing="--reaction-ms $reaction --input-delay-ms $delay"
for d in 0 1 2; do
    echo "$d"
done | xargs -P "$jobs" -I{} bash -c '"$0" --headless --autoplay --player "$1" --skill "$2" '"$timing"' --seed "$3" \
    --matches "$4" --difficulty {} --data-dir "$5/data-{}" --events "$6/events-{}.txt" >/dev/null 2>&1 ||
    echo "variety.sh: the matches against difficulty {} did not all finish" >&2' \
    "$deuce" "$player" "$skill" "$seed" "$matches" "$work" "$out"

names=(ROOKIE EXPERIENCED PROFESSIONAL)
echo "Variety (--player $player, skill $skill${timing:+, $reaction ms + $delay ms}, $matches matches a difficulty, seed $seed)"
for d in 0 1 2; do
    f="$out/events-$d.txt"
    [[ -s $f ]] || continue
    # Depths past the net of rally balls, per side, sorted; shots per point, sorted.
    awk '
        $3 == "strike" { split($4, s, "="); split($5, k, "="); side = s[2]; kind = k[2]; open = kind != "serve" }
        $3 == "bounce" && open {
            split($4, x, "="); split($5, z, "=")
            if ((side == "player" && z[2] > 0) || (side == "ai" && z[2] < 0)) {
                print side, (z[2] < 0 ? -z[2] : z[2]); open = 0
            }
        }
        $3 == "point" { open = 0 }' "$f" | sort -k2 -g >"$work/depth"
    awk '$3 == "point" { split($5, s, "="); print s[2] }' "$f" | sort -n >"$work/shots"
    awk -v name="${names[$d]}" -v depthfile="$work/depth" -v shotfile="$work/shots" '
        function wilson(k, n,   p, z, c, h) {
            if (n == 0) return "no cases"
            z = 1.96; p = k / n; c = (p + z * z / (2 * n)) / (1 + z * z / n)
            h = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
            return sprintf("%5.1f %% [%4.1f-%5.1f] (%d of %d)", 100 * p, 100 * (c - h > 0 ? c - h : 0),
                           100 * (c + h < 1 ? c + h : 1), k, n)
        }
        function spread(list, n,   lo, hi) {  # 5th to 95th percentile of a sorted list
            if (n < 2) return "no cases"
            lo = list[int(0.05 * (n - 1)) + 1]; hi = list[int(0.95 * (n - 1)) + 1]
            return sprintf("%.1f m (%.1f to %.1f m past the net, %d balls)", hi - lo, lo, hi, n)
        }
        $3 == "strike" && $4 == "side=player" { split($5, k, "="); if (k[2] == "light") light++; if (k[2] == "strong") strong++ }
        $3 == "point" {
            split($4, w, "="); split($6, l, "="); split($7, k, "=")
            if (w[2] != l[2] || k[2] == "serve") next  # a fault, or a serve not returned
            winners++
            win[l[2] " " k[2]]++
        }
        END {
            while ((getline line < depthfile) > 0) {
                split(line, f, " ")
                if (f[1] == "player") p[++np] = f[2]; else a[++na] = f[2]
                b[++nb] = f[2]
            }
            ns = 0
            while ((getline line < shotfile) > 0) s[++ns] = line + 0
            printf "%s\n", name
            printf "  winners by the player'"'"'s straight shot  %s\n", wilson(win["player straight"], winners)
            printf "  winners by its light flick            %s\n", wilson(win["player light"], winners)
            printf "  winners by its strong flick           %s\n", wilson(win["player strong"], winners)
            printf "  winners by the opponent               %s\n", wilson(win["ai aim"], winners)
            printf "  light share of the player'"'"'s flicks    %s\n", wilson(light, light + strong)
            printf "  player'"'"'s rally balls land over        %s\n", spread(p, np)
            printf "  opponent'"'"'s rally balls land over      %s\n", spread(a, na)
            printf "  both sides'"'"' rally balls land over     %s\n", spread(b, nb)
            if (ns > 0) {
                h = 1.96 * sqrt(ns) / 2; lo = int(ns / 2 - h); hi = int(ns / 2 + h) + 1
                if (lo < 1) lo = 1; if (hi > ns) hi = ns
                printf "  median shots per point                %g [%g-%g] (%d points)\n", s[int((ns + 1) / 2)], s[lo], s[hi], ns
            }
        }' "$f"
done
