#!/usr/bin/env bash
# Builds vessa/ alone in Release and runs its benchmark: every round a fresh
# process, the rounds of the three engines shuffled, medians of 11 rounds
# unless a count is given. VESSA_BENCH_DIR picks the folder the stores are
# written in (default: the temporary folder; about 850 MB).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VESSA_BENCH_BUILD_DIR:-$root/build-bench}"
# A fresh machine has neither the engines it is compared with nor the tools.
bash "$root/setup.sh" deps build-essential cmake ninja-build pkg-config libleveldb-dev libsqlite3-dev
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)  # a fresh machine has none
cmake -S "$root/vessa" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "${launcher[@]}" -DDOVRELANT_BUILD_TESTS=OFF -DDOVRELANT_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j 4 >/dev/null
exec "$build/bench/vessa_bench" "$@"
