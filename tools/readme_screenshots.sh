#!/usr/bin/env bash
# The README's pictures, made by the game's own screenshot mode from a clean build: the main menu
# (landscape and portrait), a rally, the replay after a game, the result screen and the store.
#   tools/readme_screenshots.sh [BUILD_DIR]
# Without BUILD_DIR it uses ./play's build (build/release), setting it up first as ./play does.
# Writes docs/screenshots/{menu,menu_portrait,rally,replay,result,store}.png. Each picture gets a
# fresh data directory and a fixed seed, so a run on an unchanged tree draws the same pictures.
# The match pictures are moments of a single match played by the built-in player: the rally counts
# from the first serve, the replay and the result from the moment their screens show.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -gt 0 ]; then
    build=$(cd "$1" && pwd)
    cmake --build "$build" --target deuce >&2
else
    build=$here/build/release
    "$here/tools/setup.sh" release
fi
game=$build/deuce
if [ ! -x "$game" ]; then
    echo "readme_screenshots: no game binary at $game" >&2
    exit 2
fi
out=$here/docs/screenshots
mkdir -p "$out"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/deuce-shots-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# NAME SIZE ARGS...: one picture from a fresh data directory.
shot() {
    local name=$1 size=$2
    shift 2
    "$game" --data-dir "$scratch/$name" --seed 3 --size "$size" --screenshot "$out/$name.png" "$@" \
        > "$scratch/$name.log" 2>&1 || { cat "$scratch/$name.log" >&2; exit 1; }
    if grep -q '\[ERROR\]' "$scratch/$name.log"; then
        echo "readme_screenshots: errors while drawing $name:" >&2
        grep '\[ERROR\]' "$scratch/$name.log" >&2
        exit 1
    fi
    grep '^SCREENSHOT' "$scratch/$name.log"
}

shot menu 1280x720 --scene 1 --at 1.5
shot menu_portrait 720x1280 --scene 1 --at 1.5
shot rally 1280x720 --scene 2 --autoplay --when Ball --at 4
shot replay 1280x720 --scene 2 --autoplay --when UI/Panel_Replay --at 3
shot result 1280x720 --scene 2 --autoplay --when Canvas_WinLose --at 1.5
shot store 1280x720 --scene 3 --at 4
