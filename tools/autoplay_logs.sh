#!/usr/bin/env bash
# Plays 8 seeded headless autoplay runs and keeps what each printed and its deuce.log, with the data
# folder's path taken out, so a change meant to keep behaviour can be checked against the build before it.
#   tools/autoplay_logs.sh DEUCE OUT        runs the binary DEUCE, writes OUT/<run>.log
#   tools/autoplay_logs.sh --compare A B    the two folders must match line for line (status 1 if not)
set -euo pipefail
if [[ ${1:-} == --compare ]]; then
    [[ $# == 3 ]] || { echo "usage: $0 --compare A B" >&2; exit 2; }
    if diff -r "$2" "$3"; then
        echo "deuce: the $(ls "$2" | wc -l) autoplay logs match"
    else
        echo "deuce: the autoplay logs differ" >&2
        exit 1
    fi
    exit 0
fi
[[ $# == 2 ]] || { echo "usage: $0 DEUCE OUT | --compare A B" >&2; exit 2; }
binary=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Both built-in players, every difficulty and the tournament, two matches each.
runs=(
    "1 --difficulty 0"
    "2 --difficulty 1"
    "3 --difficulty 2"
    "4 --player human --skill 0.5"
    "5 --player human --skill 0.9 --reaction-ms 300"
    "6 --mode tournament --rung 0"
    "7 --mode tournament --rung 12"
    "8 --player human --mode tournament --rung 5"
)
for run in "${runs[@]}"; do
    read -r seed args <<<"$run"
    dir=$work/$seed
    mkdir -p "$dir"
    # shellcheck disable=SC2086  # args is a list of flags
    "$binary" --headless --autoplay --seed "$seed" --matches 2 $args --data-dir "$dir" >"$dir/stdout" 2>&1 ||
        echo "exit status $?" >>"$dir/stdout"
    cat "$dir/stdout" "$dir/deuce.log" | sed "s|$dir|DATA|g" >"$out/run$seed.log"
done
echo "deuce: ${#runs[@]} autoplay logs in $out"
