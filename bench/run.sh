#!/usr/bin/env bash
# Builds the client and runs every client benchmark under Xvfb, one after
# another (each starts a fresh process and a fresh stand-in per round, sends
# its input through the X server and reads the frames it causes there),
# keeping each program's whole output in a folder and printing its figures
# and targets.
#   bash bench/run.sh [rounds]       5 rounds per size unless given
# BENCH_OUT picks the folder (default: a new one under the temporary folder).
# Exits 2 when a target is missed. The store's bench is vessa/scripts/bench.sh.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${DOVRELANT_BUILD_DIR:-$root/build}"
rounds="${1:-5}"
# The benchmarks' input and frames go through XTEST and DAMAGE.
bash "$root/setup.sh" deps libxcb-xtest0-dev libxcb-damage0-dev >/dev/null
bash "$root/setup.sh" build >/dev/null
out="${BENCH_OUT:-$(mktemp -d "${TMPDIR:-/tmp}/dovrelant-bench.XXXXXX")}"
mkdir -p "$out"
# The session also at 4x, so that its growth shows; the map and start-up take
# no sizes. Where the heap's tuning weighs most, as many rounds again with it
# off (DOVRELANT_HEAP_TUNING=off), shuffled among the others.
benches=(
  "startup/bench_startup"
  "catalogue/bench_catalogue"
  "addproducts/bench_addproducts --heap-off-too"
  "purchasepicker/bench_purchasepicker"
  "dashboard/dashboard_bench --heap-off-too"
  "picksheets/bench_picksheets --heap-off-too"
  "weeklyreport/bench_weeklyreport"
  "map/bench_map"
  "session/bench_session --sizes 1,4 --heap-off-too"
  "customers/bench_customers"
)
echo "$(nproc) processors; load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
missed=0
for entry in "${benches[@]}"; do
  read -r program args <<<"$entry"
  name="$(basename "$program")"
  echo "== $name (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  status=0
  # shellcheck disable=SC2086 # the extra arguments are words
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/bench/$program" "$rounds" ${args:-} \
    >"$out/$name.log" 2>&1 || status=$?
  # The summary: everything from the table's heading on.
  sed -n '/fresh processes per size/,$p' "$out/$name.log"
  if [ "$status" = 2 ]; then missed=1; elif [ "$status" != 0 ]; then echo "$name failed (exit $status); see $out/$name.log"; missed=1; fi
  echo
done
echo "whole outputs in $out"
[ "$missed" = 0 ] || exit 2
