#!/usr/bin/env bash
# Joins the generators' manifest parts into one table.
#   merge_manifest.sh OUTPUT PART...
set -euo pipefail
if [[ $# -lt 2 ]]; then
    echo "usage: $0 OUTPUT PART..." >&2
    exit 2
fi
output=$1
shift
{
    printf '# file\tkind\tseconds -- every generated asset, relative to this folder; seconds for sound clips, - otherwise\n'
    cat -- "$@"
} >"$output.tmp"
# Renamed into place so a reader never sees half a manifest.
mv -f "$output.tmp" "$output"
