#!/usr/bin/env bash
# Builds vessa/ alone in Release and runs its benchmark program (Google
# Benchmark; LevelDB and SQLite do the same work in the same run). Extra
# arguments go to the benchmark program. VESSA_BENCH_DIR picks the folder the
# boxes are written in (default: the temporary folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VESSA_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root/vessa" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DDOVRELANT_BUILD_TESTS=OFF -DDOVRELANT_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
exec "$build/bench/vessa_bench" --benchmark_repetitions=3 "$@"
