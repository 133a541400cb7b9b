#!/usr/bin/env bash
# Idle cost in a window: the share of one core the game takes while it shows the main menu, and
# while a match stands paused on the pause overlay, with the still-screen frame cap the scenes ask
# for and without it (the scenes' Idle_Rate set to 0, as the game drew before the cap). Runs on the
# X display in $DISPLAY (an Xvfb is fine), on cores 0 and 1 with llvmpipe's threads held to two.
#   DISPLAY=:18 tools/idle_cpu.sh [BUILD_DIR] [SECONDS]     (default build/release, 10 s a figure)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$here/build/release}
seconds=${2:-10}
: "${DISPLAY:?idle_cpu: set DISPLAY to an X display (Xvfb :N is fine)}"
for tool in xdotool taskset bc; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is missing" >&2; exit 2; }
done
[ -x "$build/deuce" ] || { echo "idle_cpu: no $build/deuce (build first)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The uncapped game: the same binary beside a copy of the scenes with the cap taken out (assets next
# to the binary come first; the rest is found in the build and source trees as usual).
mkdir -p "$work/uncapped/assets/scenes"
cp "$build/deuce" "$work/uncapped/deuce"
cp "$here"/assets/scenes/* "$work/uncapped/assets/scenes/"
sed -i 's/Idle_Rate="[0-9]*"/Idle_Rate="0"/' "$work/uncapped/assets/scenes/"*.xml
tick=$(getconf CLK_TCK)

# measure BINARY SCENE PAUSE: prints the share of one core in percent.
measure() {
    local bin=$1 scene=$2 pause=$3 data
    data=$(mktemp -d -p "$work")
    LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy taskset -c 0,1 "$bin" --scene "$scene" --data-dir "$data" \
        --size 1280x720 >/dev/null 2>&1 &
    local pid=$!
    sleep 8
    if [ "$pause" = 1 ]; then
        # The pause control at the top right of a 1280x720 window; a fresh store is right-handed.
        local window
        window=$(xdotool search --pid "$pid" | head -1)
        xdotool mousemove --window "$window" 1222 58 click 1
        sleep 2
    fi
    local t0 t1
    t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep "$seconds"
    t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "scale=1; ($t1 - $t0) * 100 / $tick / $seconds" | bc
}

printf '%-22s %8s %8s\n' "screen" "uncapped" "capped"
for what in "main menu:1:0" "pause overlay:2:1"; do
    IFS=: read -r name scene pause <<<"$what"
    before=$(measure "$work/uncapped/deuce" "$scene" "$pause")
    after=$(measure "$build/deuce" "$scene" "$pause")
    printf '%-22s %7s%% %7s%%\n' "$name" "$before" "$after"
done
