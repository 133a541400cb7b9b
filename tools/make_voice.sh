#!/usr/bin/env bash
# Speaks one announcer voice with espeak-ng and trims and levels each clip with sox.
#   make_voice.sh NAME ESPEAK_VOICE PITCH SPEED COUNTRIES_TSV WAITS_TSV ASSETS_DIR MANIFEST_PART
# writes ASSETS_DIR/voices/NAME/others_00.ogg .. others_14.ogg (the fixed calls in slot order) and
# country_NN.ogg (one per row of COUNTRIES_TSV, its spoken column), Ogg Vorbis, plus one manifest
# line per clip.
#
# The announcer starts its calls on a fixed timeline whatever the clips' lengths, so each clip has
# to end before the call that follows it. WAITS_TSV (assets/data/announcer_waits.tsv, which the game
# reads too) gives that time in seconds for each call; a clip may last at most its wait - BREATH so
# that two calls never run together.
# A clip that is too long is spoken once more at RETRY_PERCENT of the speed; if it is still too
# long the build fails and names the clip.
set -euo pipefail

if [[ $# -ne 8 ]]; then
    echo "usage: $0 NAME ESPEAK_VOICE PITCH SPEED COUNTRIES_TSV WAITS_TSV ASSETS_DIR MANIFEST_PART" >&2
    exit 2
fi
name=$1 espeak_voice=$2 pitch=$3 speed=$4 countries=$5 waits=$6 assets=$7 manifest=$8

BREATH=0.1
RETRY_PERCENT=130
RATE=22050
# Vorbis quality (-1..10): at 4 the calls stay as clear as the PCM they come from.
VORBIS_QUALITY=4

# The fixed calls in slot order: text | its name in WAITS_TSV
OTHERS=(
    "fifteen|fifteen"
    "thirty|thirty"
    "forty|forty"
    "advantage|advantage"
    "deuce|deuce"
    "out|out"
    "fault|fault"
    "double fault|double_fault"
    "welcome to the match|welcome_match"
    "welcome to the tournament|welcome_tournament"
    "congratulations|congratulations"
    "versus|versus"
    "won the match|won_the_match"
    "game|game"
    "to serve|to_serve"
)

fail() {
    echo "deuce assets: error: $*" >&2
    exit 1
}

[[ $pitch =~ ^[0-9]+$ && $speed =~ ^[0-9]+$ ]] || fail "$name voice: pitch and speed must be whole numbers"
[[ -r $countries ]] || fail "cannot read $countries"
[[ -r $waits ]] || fail "cannot read $waits"

# wait_for NAME: the seconds WAITS_TSV gives that call.
wait_for() {
    local seconds
    seconds=$(awk -F'\t' -v n="$1" '$1 == n { print $2; exit }' "$waits")
    [[ $seconds =~ ^[0-9]+(\.[0-9]+)?$ ]] || fail "$(basename "$waits") has no wait for '$1'"
    echo "$seconds"
}

out_dir=$assets/voices/$name
mkdir -p "$out_dir"
rm -f "$out_dir"/*.wav  # clips of the format before
work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-voice-$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
manifest_lines=$work/manifest

# render OUT TEXT SPEED: speak, then cut the silence at both ends, fade the cut edges so they do not
# click, and level to -1 dBFS; then encode.
render() {
    espeak-ng -v "$espeak_voice" -p "$pitch" -s "$3" -w "$work/raw.wav" -- "$2"
    sox -R "$work/raw.wav" -r "$RATE" -c 1 -b 16 "$work/clip.wav" \
        silence 1 0.02 0.5% fade q 0.005 reverse silence 1 0.02 0.5% fade q 0.02 reverse norm -1
    sox -R "$work/clip.wav" -C "$VORBIS_QUALITY" "$1"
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
    wait=$(wait_for "${entry##*|}")
    speak "$(printf 'others_%02d.ogg' "$slot")" "${entry%%|*}" "$wait"
    slot=$((slot + 1))
done

country_wait=$(wait_for country)
expected=0
line_number=0
while IFS=$'\t' read -r code _display spoken _flag || [[ -n $code ]]; do
    line_number=$((line_number + 1))
    [[ -z $code || $code == \#* ]] && continue
    where="$(basename "$countries"):$line_number"
    [[ $code == "$expected" ]] || fail "$where: code '$code' out of order, expected $expected"
    # Only plain words reach the synthesiser.
    [[ $spoken =~ ^[A-Za-z][A-Za-z\ .\'-]*$ ]] || fail "$where: spoken name '$spoken' must be letters, spaces, . ' or -"
    speak "$(printf 'country_%02d.ogg' "$code")" "$spoken" "$country_wait"
    expected=$((expected + 1))
done <"$countries"
[[ $expected -gt 0 ]] || fail "$countries lists no countries"

mv "$manifest_lines" "$manifest"
