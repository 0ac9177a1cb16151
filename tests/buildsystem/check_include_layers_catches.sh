#!/usr/bin/env bash
# The layer check fails, naming the file, on each kind of break it is for, and
# passes a tree that keeps its layers.
# Run as: bash check_include_layers_catches.sh <work folder>
set -uo pipefail

work=${1:?usage: check_include_layers_catches.sh <work folder>}
check=$(dirname "$0")/check_include_layers.sh
failed=0

# <case> <expected exit> <text the output must hold> <file:include>...
tree() {
    local name=$1 expected=$2 want=$3 entry file inc
    shift 3
    rm -rf "$work/$name"
    mkdir -p "$work/$name"/{platform,vessax/src,src/utils,src/widgets,src/functions,src/SYNC,src/screens/macOs/home}
    for entry in "$@"; do
        file=$work/$name/${entry%%:*}
        inc=${entry#*:}
        mkdir -p "$(dirname "$file")"
        [[ -z $inc ]] || echo "#include \"$inc\"" >>"$file"
        touch "$file"
    done
    local out rc
    out=$(bash "$check" "$work/$name" 2>&1)
    rc=$?
    if [[ $rc != "$expected" || $out != *"$want"* ]]; then
        echo "FAIL $name: exit $rc (wanted $expected), output lacks \"$want\":"
        echo "$out"
        failed=1
    else
        echo "ok   $name"
    fi
}

layered=(
    "src/screens/macOs/home/Home.h:widgets/Rail.h"
    "src/screens/macOs/home/Home.cpp:Home.h"
    "src/widgets/Rail.h:Navigator.h"
    "src/widgets/Rail.cpp:Rail.h"
    "src/SYNC/Download.cpp:functions/Box.h"
    "src/functions/Box.h:"
    "platform/Navigator.h:"
)
tree keeps-layers 0 "keeps its layers" "${layered[@]}"
tree widget-includes-screen 1 "src/widgets/Rail.cpp includes src/screens/macOs/home/Home.h" \
    "${layered[@]}" "src/widgets/Rail.cpp:screens/macOs/home/Home.h"
tree platform-includes-screen 1 "platform/Navigator.cpp includes src/screens/macOs/home/Home.h" \
    "${layered[@]}" "platform/Navigator.cpp:../src/screens/macOs/home/Home.h"
tree functions-includes-sync 1 "src/functions/Box.cpp includes src/SYNC/Download.h" \
    "${layered[@]}" "src/SYNC/Download.h:" "src/functions/Box.cpp:SYNC/Download.h"
tree cycle-through-cpp 1 "src/screens/macOs/home/Home.cpp -> src/screens/macOs/home/Detail" \
    "${layered[@]}" "src/screens/macOs/home/Home.cpp:Detail.h" "src/screens/macOs/home/Detail.h:" \
    "src/screens/macOs/home/Detail.cpp:Home.h"
tree screen-reaches-the-store 1 "src/screens/macOs/home/Home.cpp includes vessa/store.h" \
    "${layered[@]}" "src/screens/macOs/home/Home.cpp:vessa/store.h"
tree functions-reach-the-worker 1 "src/functions/Box.cpp includes background_put.h" \
    "${layered[@]}" "src/functions/Box.cpp:background_put.h"
tree box-access-reaches-the-store 0 "keeps its layers" \
    "${layered[@]}" "src/functions/BoxAccess.cpp:vessa/vessa.h" "src/functions/BoxAccess.cpp:background_put.h"

exit $failed
