#!/usr/bin/env bash
# Speaks one announcer voice with espeak-ng and trims and levels each clip with sox.
#   make_voice.sh NAME ESPEAK_VOICE PITCH SPEED COUNTRIES_TSV ASSETS_DIR MANIFEST_PART
# writes ASSETS_DIR/voices/NAME/others_00.wav .. others_14.wav (the fixed calls in slot order) and
# country_NN.wav (one per row of COUNTRIES_TSV, its spoken column), plus one manifest line per clip.
#
# The announcer starts its calls on a fixed timeline whatever the clips' lengths, so each clip has
# to end before the call that follows it. WAIT below is that time in seconds; a clip may last at
# most WAIT - BREATH so that two calls never run together:
#   fifteen, thirty, forty, advantage  1.0   the score call comes 2.0 s after the point and the next
#                                            serve's call no sooner than 3.0 s
#   deuce                              1.8   said 1.2 s after the point, next serve at 3.0 s or later
#   out                                1.0   never played; kept as short as a score call
#   fault                              1.0   the repeated serve follows; kept as short as a score call
#   double fault                       1.0   the point's country call follows 1.0 s later
#   welcome to the match               2.2   the player's country follows 2.2 s later
#   welcome to the tournament          2.85  the player's country follows 2.85 s later
#   congratulations                    1.5   the winner's country follows 1.5 s later
#   versus                             0.75  the opponent's country follows 0.75 s later
#   won the match                      1.5   ends the match; kept within the congratulations pace
#   game                               1.0   the winner's country follows 1.0 s later
#   to serve                           1.0   the serve itself follows; kept as short as a score call
#   every country name                 1.0   the score, versus, to-serve or won-the-match call follows
#                                            1.0 s later
# A clip that is too long is spoken once more at RETRY_PERCENT of the speed; if it is still too
# long the build fails and names the clip.
set -euo pipefail

if [[ $# -ne 7 ]]; then
    echo "usage: $0 NAME ESPEAK_VOICE PITCH SPEED COUNTRIES_TSV ASSETS_DIR MANIFEST_PART" >&2
    exit 2
fi
name=$1 espeak_voice=$2 pitch=$3 speed=$4 countries=$5 assets=$6 manifest=$7

BREATH=0.1
RETRY_PERCENT=130
RATE=22050

# slot | text | wait
OTHERS=(
    "fifteen|1.0"
    "thirty|1.0"
    "forty|1.0"
    "advantage|1.0"
    "deuce|1.8"
    "out|1.0"
    "fault|1.0"
    "double fault|1.0"
    "welcome to the match|2.2"
    "welcome to the tournament|2.85"
    "congratulations|1.5"
    "versus|0.75"
    "won the match|1.5"
    "game|1.0"
    "to serve|1.0"
)
COUNTRY_WAIT=1.0

fail() {
    echo "deuce assets: error: $*" >&2
    exit 1
}

[[ $pitch =~ ^[0-9]+$ && $speed =~ ^[0-9]+$ ]] || fail "$name voice: pitch and speed must be whole numbers"
[[ -r $countries ]] || fail "cannot read $countries"

out_dir=$assets/voices/$name
mkdir -p "$out_dir"
work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-voice-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
manifest_lines=$work/manifest

# render OUT TEXT SPEED: speak, then cut the silence at both ends, fade the cut edges so they do not
# click, and level to -1 dBFS.
render() {
    espeak-ng -v "$espeak_voice" -p "$pitch" -s "$3" -w "$work/raw.wav" -- "$2"
    sox -R "$work/raw.wav" -r "$RATE" -c 1 -b 16 "$1" \
        silence 1 0.02 0.5% fade q 0.005 reverse silence 1 0.02 0.5% fade q 0.02 reverse norm -1
}

longer_than() {
    awk -v d="$1" -v l="$2" 'BEGIN { exit !(d > l) }'
}

# speak FILE TEXT WAIT
speak() {
    local file=$1 text=$2 wait=$3
    local limit out seconds faster
    limit=$(awk -v w="$wait" -v b="$BREATH" 'BEGIN { printf "%.3f", w - b }')
    out=$out_dir/$file
    render "$out" "$text" "$speed"
    seconds=$(soxi -D "$out")
    if longer_than "$seconds" "$limit"; then
        faster=$((speed * RETRY_PERCENT / 100))
        echo "deuce assets: $name voice: \"$text\" took ${seconds} s of its ${limit} s; speaking it at speed $faster"
        render "$out" "$text" "$faster"
        seconds=$(soxi -D "$out")
        if longer_than "$seconds" "$limit"; then
            rm -f "$out"
            fail "$name voice: \"$text\" ($file) lasts ${seconds} s even at speed $faster," \
                 "longer than the ${limit} s it has before the next call; use a shorter text"
        fi
    fi
    printf 'voices/%s/%s\tvoice\t%.3f\n' "$name" "$file" "$seconds" >>"$manifest_lines"
}

slot=0
for entry in "${OTHERS[@]}"; do
    speak "$(printf 'others_%02d.wav' "$slot")" "${entry%%|*}" "${entry##*|}"
    slot=$((slot + 1))
done

expected=0
line_number=0
while IFS=$'\t' read -r code _display spoken _flag || [[ -n $code ]]; do
    line_number=$((line_number + 1))
    [[ -z $code || $code == \#* ]] && continue
    where="$(basename "$countries"):$line_number"
    [[ $code == "$expected" ]] || fail "$where: code '$code' out of order, expected $expected"
    # Only plain words reach the synthesiser.
    [[ $spoken =~ ^[A-Za-z][A-Za-z\ .\'-]*$ ]] || fail "$where: spoken name '$spoken' must be letters, spaces, . ' or -"
    speak "$(printf 'country_%02d.wav' "$code")" "$spoken" "$COUNTRY_WAIT"
    expected=$((expected + 1))
done <"$countries"
[[ $expected -gt 0 ]] || fail "$countries lists no countries"

mv "$manifest_lines" "$manifest"
