#!/usr/bin/env bash
# Fails when a source file includes a header its folder may not use: a folder above it or beside it
# in tools/layers.txt, or (outside platform/) a library only the engine wraps.
#   check_layers.sh [ROOT]      ROOT defaults to this tree; tests point it at a copy
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
table=$root/tools/layers.txt
[[ -r $table ]] || { echo "deuce: cannot read $table" >&2; exit 1; }

# Headers of the libraries the engine wraps; pugixml is not among them (services and app read XML).
engine_only='SDL|SDL2/|GLES|EGL/|bt[A-Z]|Bullet|bullet/|sqlite3|curl/|turbojpeg|spng|ini\.h|stb_'

declare -A builds_on
folders=()
while read -r folder _library deps; do
    [[ -z $folder || $folder == \#* ]] && continue
    folders+=("$folder")
    builds_on[$folder]=$deps
done <"$table"

# Everything a folder reaches through the folders it builds on.
reach() {
    local seen=" $1 " todo=($1) f d
    while ((${#todo[@]})); do
        f=${todo[0]}
        todo=("${todo[@]:1}")
        for d in ${builds_on[$f]:-}; do
            [[ $seen == *" $d "* ]] && continue
            seen+="$d "
            todo+=("$d")
        done
    done
    echo "$seen"
}

folder_include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/'
bad=0
for folder in "${folders[@]}"; do
    [[ -d $root/$folder ]] || continue
    allowed=$(reach "$folder")
    while IFS=: read -r file line text; do
        [[ $text =~ $folder_include ]] || continue  # no folder in the path: a file beside it
        target=${BASH_REMATCH[1]}
        [[ -d $root/$target || -n ${builds_on[$target]+x} ]] || continue  # generated or third-party
        if [[ $allowed != *" $target "* ]]; then
            echo "${file#"$root"/}:$line: $folder/ may not include $target/ (it may include: $(echo $allowed))"
            bad=1
        fi
    done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$root/$folder" || true)
    [[ $folder == platform ]] && continue
    while IFS=: read -r file line text; do
        echo "${file#"$root"/}:$line: only platform/ may include $(grep -oE '<[^>]+>' <<<"$text")"
        bad=1
    done < <(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($engine_only)" "$root/$folder" || true)
done
if ((bad)); then
    echo "deuce: includes against the layers in tools/layers.txt (see CONTRIBUTING.md)" >&2
    exit 1
fi
echo "deuce: includes follow the layers in tools/layers.txt"
