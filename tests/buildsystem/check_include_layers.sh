#!/usr/bin/env bash
# The client's include graph keeps its layers: nothing below the screens
# includes a screen, functions/ never includes SYNC/, only BoxAccess reaches
# the store's boxes, and no two modules (a .h/.cpp pair) include each other,
# directly or around a loop.
# Run as: bash check_include_layers.sh <source root>
set -uo pipefail

root=${1:?usage: check_include_layers.sh <source root>}
cd "$root" || exit 2

# Where a quoted include is looked for after the including file's folder, in
# the order the compiler is given them. The store and generated headers are
# not the client's and resolve nowhere here.
search=(src src/utils platform vessax/src)

# The store's handle, its boxes and the worker that writes them: only
# functions/BoxAccess reaches them (and main.cpp readies the store), so no
# box is touched around a worker writing it. Values (vessa/value.h) and their
# JSON (box_json.h) are everyone's.
store_headers='^(vessa/(vessa|store|box|pending|executor)\.h|vessax\.h|background_put\.h|event_loop_executor\.h)$'
store_users='^(src/functions/BoxAccess\.cpp|src/main\.cpp|vessax/)'

# The folders that sit below the screens.
below_screens='^(platform|src/utils|src/widgets|src/functions|src/SYNC|src/printing)/'

mapfile -t files < <(find src platform vessax -type f \( -name '*.h' -o -name '*.cpp' \) | LC_ALL=C sort)

# Folds "a/b/../c" to "a/c" so one file has one name.
tidy() { # <path>: sets $tidied
    local part out=()
    local IFS=/
    for part in $1; do
        case $part in
        . | '') ;;
        ..) ((${#out[@]})) && unset 'out[-1]' ;;
        *) out+=("$part") ;;
        esac
    done
    tidied="${out[*]}"
}

resolve() { # <including file> <include text>: sets $target to the included file if it is ours
    local dir=${1%/*} inc=$2 base
    target=
    for base in "$dir" "${search[@]}"; do
        if [[ -f $base/$inc ]]; then
            tidy "$base/$inc"
            target=$tidied
            return
        fi
    done
}

failed=0
declare -A edges via
while IFS=: read -r f inc; do
    inc=${inc#*\"}
    inc=${inc%%\"*}
    from=${f%.*}
    if [[ $inc =~ $store_headers && ! $f =~ $store_users ]]; then
        echo "store: $f includes $inc; boxes are reached through functions/BoxAccess alone"
        failed=1
    fi
    resolve "$f" "$inc"
    [[ -n $target ]] || continue
    if [[ $f =~ $below_screens && $target == src/screens/* ]]; then
        echo "layer: $f includes $target, a screen"
        failed=1
    fi
    if [[ $f == src/functions/* && $target == src/SYNC/* ]]; then
        echo "layer: $f includes $target; SYNC/ may use functions/, not the other way"
        failed=1
    fi
    to=${target%.*}
    [[ $to != "$from" ]] || continue
    if [[ " ${edges[$from]-} " != *" $to "* ]]; then
        edges[$from]+=" $to"
        via[$from>$to]=$f
    fi
done < <(grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}")

# Strongly connected components (Tarjan); every one with two or more modules
# holds a cycle.
declare -A index low onstack
stack=()
counter=0
components=()
connect() {
    local v=$1 w
    index[$v]=$counter
    low[$v]=$counter
    counter=$((counter + 1))
    stack+=("$v")
    onstack[$v]=1
    for w in ${edges[$v]-}; do
        if [[ -z ${index[$w]-} ]]; then
            connect "$w"
            ((low[$w] < low[$v])) && low[$v]=${low[$w]}
        elif [[ -n ${onstack[$w]-} ]]; then
            ((index[$w] < low[$v])) && low[$v]=${index[$w]}
        fi
    done
    if ((low[$v] == index[$v])); then
        local members=() top
        while :; do
            top=${stack[-1]}
            unset 'stack[-1]'
            unset 'onstack[$top]'
            members+=("$top")
            [[ $top != "$v" ]] || break
        done
        ((${#members[@]} > 1)) && components+=("${members[*]}")
    fi
    return 0
}
for f in "${files[@]}"; do
    m=${f%.*}
    [[ -n ${index[$m]-} ]] || connect "$m"
done

# One loop through the component: a shortest way back to its first module.
loop_of() { # <module>...
    local -A inside prev
    local start=$1 m w queue head=0
    for m in "$@"; do inside[$m]=1; done
    queue=("$start")
    while ((head < ${#queue[@]})); do
        m=${queue[head]}
        head=$((head + 1))
        for w in ${edges[$m]-}; do
            [[ -n ${inside[$w]-} ]] || continue
            if [[ $w == "$start" ]]; then
                local path=("$start") at=$m
                while [[ $at != "$start" ]]; do
                    path=("$at" "${path[@]}")
                    at=${prev[$at]}
                done
                path=("$start" "${path[@]}")
                local i
                for ((i = 0; i + 1 < ${#path[@]}; i++)); do
                    echo "    ${via[${path[i]}>${path[i + 1]}]} -> ${path[i + 1]}"
                done
                return
            fi
            if [[ -z ${prev[$w]-} && $w != "$start" ]]; then
                prev[$w]=$m
                queue+=("$w")
            fi
        done
    done
}

for c in "${components[@]}"; do
    read -ra members <<<"$c"
    echo "cycle of ${#members[@]} modules: $(printf '%s\n' "${members[@]}" | LC_ALL=C sort | tr '\n' ' ')"
    echo "  for example:"
    loop_of "${members[@]}"
    failed=1
done

if ((failed)); then
    echo "The include graph breaks its layers (see above)."
    exit 1
fi
echo "The include graph keeps its layers: ${#files[@]} files, no cycle."
