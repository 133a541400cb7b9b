#!/usr/bin/env bash
# Synthesises the game's sound effects with sox.
#   make_sounds.sh ASSETS_DIR MANIFEST_PART
# writes ASSETS_DIR/sounds/*.ogg (Ogg Vorbis) and one manifest line per clip. Noise is drawn in sox's repeatable
# mode, so the same sox gives the same files on every build.
#
# Most sounds are a tiny click rung through band-pass filters of high Q: a struck resonator decays
# exponentially, as wood, strings and felt do. Q sets the decay: tau = Q / (pi * f).
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 ASSETS_DIR MANIFEST_PART" >&2
    exit 2
fi
assets=$1 manifest=$2
final=$assets/sounds
mkdir -p "$final"
work=$(mktemp -d "${TMPDIR:-/tmp}/deuce-sounds.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Each clip is made as PCM here and then encoded.
out=$work/out
mkdir -p "$out"

RATE=22050
# Vorbis quality (-1..10): 3 keeps the strikes' attack and the crowd's hiss at a tenth of the PCM.
VORBIS_QUALITY=3
FORMAT=(-r "$RATE" -c 1 -b 16)

s() { sox -R -V1 "$@"; }

# click FILE SECONDS_OF_TAIL: a 2 ms burst of white noise followed by silence for resonators to ring in.
click() {
    s -n "${FORMAT[@]}" "$1" synth 0.002 whitenoise pad 0 "$2"
}

# Cuts the silent tail, fades the last moment and levels to PEAK dBFS.
finish() {
    local in=$1 name=$2 peak=$3
    s "$in" "${FORMAT[@]}" "$out/$name" norm "$peak" reverse silence 1 0.002 0.1% fade q 0.01 reverse
}

# Racket: a hollow "tock", the string bed's ring over a faint crack.
click "$work/click.wav" 0.2
s "$work/click.wav" "$work/r1.wav" bandpass 640 35q
s "$work/click.wav" "$work/r2.wav" bandpass 1190 37q
s "$work/click.wav" "$work/r3.wav" highpass 2500
s -m -v 1 "$work/r1.wav" -v 0.55 "$work/r2.wav" -v 0.04 "$work/r3.wav" "$work/racket.wav"
finish "$work/racket.wav" racket_hit.wav -1

# Ball: a low felt thud, quick to die.
s "$work/click.wav" "$work/b1.wav" bandpass 150 10q
s "$work/click.wav" "$work/b2.wav" bandpass 320 8q
s -n "${FORMAT[@]}" "$work/b3.wav" synth 0.03 brownnoise fade q 0.002 0.03 0.027 pad 0 0.17
s -m -v 1 "$work/b1.wav" -v 0.5 "$work/b2.wav" -v 0.05 "$work/b3.wav" "$work/bounce.wav" lowpass 900
finish "$work/bounce.wav" ball_bounce.wav -2

# Interface tap: a soft, short tick.
click "$work/tap_click.wav" 0.05
s "$work/tap_click.wav" "$work/tap.wav" bandpass 1800 25q lowpass 3000
finish "$work/tap.wav" ui_tap.wav -6

# Firecrackers: each must be over before its object is destroyed (1.1 s).
# bang BURST_SECONDS CUTOFF OUT: one report, a noise burst with a fast fall.
bang() {
    s -n "${FORMAT[@]}" "$3" synth "$1" whitenoise fade q 0.0005 "$1" "$(awk -v b="$1" 'BEGIN { print b * 0.8 }')" \
        lowpass "$2"
}
# 0: a single bang echoing off the stands.
bang 0.05 3500 "$work/f0.wav"
s "$work/f0.wav" "$work/f0r.wav" pad 0 0.8 reverb 60 40 90 0 0 2 trim 0 0.9
finish "$work/f0r.wav" firecracker_0.wav -1

# 1: a double crack, higher and drier.
bang 0.025 6000 "$work/f1a.wav"
bang 0.03 5000 "$work/f1b.wav"
s "$work/f1b.wav" "$work/f1b_late.wav" pad 0.14
s -m -v 1 "$work/f1a.wav" -v 0.8 "$work/f1b_late.wav" "$work/f1.wav" pad 0 0.6 reverb 35 60 60 trim 0 0.75
finish "$work/f1.wav" firecracker_1.wav -1

# 2: a crackle of small pops spread over half a second, fixed so the build is reproducible.
pops=(0.00 0.05 0.09 0.16 0.19 0.25 0.31 0.34 0.40 0.46 0.49 0.55)
gains=(1.0 0.6 0.8 0.5 0.9 0.6 0.7 0.4 0.8 0.5 0.6 0.4)
mix=()
for i in "${!pops[@]}"; do
    bang 0.006 7000 "$work/pop.wav"
    s "$work/pop.wav" "$work/pop_$i.wav" pad "${pops[$i]}" 0.05
    mix+=(-v "${gains[$i]}" "$work/pop_$i.wav")
done
s -m "${mix[@]}" "$work/f2.wav" pad 0 0.3 reverb 30 50 50 trim 0 0.95
finish "$work/f2.wav" firecracker_2.wav -1

# Crowd murmur: bands of noise where voices sit, each swelling at its own slow rate. The loop is
# made seamless by cross-fading its head with the noise that runs on past its end, so the last
# sample leads straight into the first.
LOOP=7.0
XFADE=1.0
total=$(awk -v l="$LOOP" -v x="$XFADE" 'BEGIN { print l + x }')
s -n "${FORMAT[@]}" "$work/c1.wav" synth "$total" pinknoise bandpass 450 1.2o tremolo 0.23 35
s -n "${FORMAT[@]}" "$work/c2.wav" synth "$total" pinknoise bandpass 1100 1o tremolo 0.37 45
s -n "${FORMAT[@]}" "$work/c3.wav" synth "$total" brownnoise lowpass 300 tremolo 0.13 30
s -m -v 1 "$work/c1.wav" -v 0.6 "$work/c2.wav" -v 0.8 "$work/c3.wav" "$work/crowd_long.wav" norm -3
s "$work/crowd_long.wav" "$work/head.wav" trim 0 "$XFADE" fade q "$XFADE"
s "$work/crowd_long.wav" "$work/body.wav" trim "$XFADE" "$(awk -v l="$LOOP" -v x="$XFADE" 'BEGIN { print l - x }')"
s "$work/crowd_long.wav" "$work/tail.wav" trim "$LOOP" "$XFADE" reverse fade q "$XFADE" reverse
s -m -v 1 "$work/head.wav" -v 1 "$work/tail.wav" "$work/seam.wav"
s "$work/seam.wav" "$work/body.wav" "${FORMAT[@]}" "$out/crowd_loop.wav" gain -n -6

# Applause: many hands are noise in the clapping band with a fast, uneven flutter.
s -n "${FORMAT[@]}" "$work/a1.wav" synth 3.0 whitenoise bandpass 2200 1.5o tremolo 11 60
s -n "${FORMAT[@]}" "$work/a2.wav" synth 3.0 whitenoise bandpass 1400 1.5o tremolo 7.3 50
s -m -v 1 "$work/a1.wav" -v 0.8 "$work/a2.wav" "$work/applause.wav" reverb 30 50 70 trim 0 3.0 fade q 0.3 3.0 1.0
s "$work/applause.wav" "${FORMAT[@]}" "$out/applause.wav" norm -3

: >"$work/manifest"
rm -f "$final"/*.wav  # clips of the format before
for name in racket_hit ball_bounce ui_tap firecracker_0 firecracker_1 firecracker_2 crowd_loop applause; do
    s "$out/$name.wav" -C "$VORBIS_QUALITY" "$final/$name.ogg"
    printf 'sounds/%s.ogg\tsound\t%.3f\n' "$name" "$(soxi -D "$final/$name.ogg")" >>"$work/manifest"
done
mv "$work/manifest" "$manifest"
