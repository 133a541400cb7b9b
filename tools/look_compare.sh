#!/usr/bin/env bash
# Compares the look of two builds: the same scenes at the same moments, drawn off screen by each,
# and a per-pixel difference figure of every pair (ImageMagick's compare).
#
# Usage: tools/look_compare.sh BEFORE_DEUCE AFTER_DEUCE OUT_DIR [WxH]
#   Writes OUT_DIR/NAME_before.png, NAME_after.png and NAME_diff.png (the differing pixels), and
#   prints one line a scene: LOOK name=NAME rms_pct=R over2_pct=P (RMS difference in % of the full
#   range; share of pixels whose largest channel differs by more than 2 %).
set -euo pipefail
before=$1
after=$2
out=$3
size=${4:-1024x768}
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# name: the game's arguments (each run starts from an empty data folder, so the same moments show).
shots=(
  "menu|--scene 1 --at 3"
  "rally|--scene 2 --autoplay --seed 5 --skill 0.85 --at 14"
  "rally_late|--scene 2 --autoplay --seed 5 --skill 0.85 --at 40"
  "store|--scene 3 --at 2"
)
for entry in "${shots[@]}"; do
  name=${entry%%|*}
  args=${entry#*|}
  for side in before after; do
    exe=$before
    [ "$side" = after ] && exe=$after
    rm -rf "$work/data"
    # shellcheck disable=SC2086
    "$exe" $args --size "$size" --data-dir "$work/data" --screenshot "$out/${name}_$side.png" >/dev/null 2>&1
  done
  rms=$(compare -metric RMSE "$out/${name}_before.png" "$out/${name}_after.png" "$out/${name}_diff.png" 2>&1 >/dev/null |
    sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' || true)
  # Pixels whose largest channel moved by more than 2 % of the range.
  over=$(convert "$out/${name}_before.png" "$out/${name}_after.png" -compose difference -composite \
    -separate -evaluate-sequence max -threshold 2% -format '%[fx:mean*100]' info:)
  awk -v n="$name" -v r="$rms" -v o="$over" 'BEGIN { printf "LOOK name=%s rms_pct=%.2f over2_pct=%.2f\n", n, r * 100, o }'
done
