#!/usr/bin/env bash
# Builds vessa/ alone with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs its unit tests, then runs the replay fuzzer
# for about 30 seconds from a seed corpus made of the format's example frames;
# then builds it again under ThreadSanitizer and runs the tests in which
# threads meet (the sliced open, the parallel read of a file, compaction's
# thread, the queues and pending results, a file changed under an open box).
# VESSA_TSAN=0 leaves that part out. Needs only the Debian packages clang,
# libclang-rt-14-dev and libgtest-dev. Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VESSA_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
fuzz_seconds="${VESSA_FUZZ_SECONDS:-30}"
jobs="${VESSA_JOBS:-$(nproc)}"  # a shared machine: VESSA_JOBS=4

cmake -S "$root/vessa" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESSA_SANITIZE=ON -DVESSA_BUILD_FUZZERS=ON \
  -DDOVRELANT_BUILD_TESTS=ON -DDOVRELANT_BUILD_BENCHMARKS=OFF
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Fewer killed writers under the sanitizers (each run starts a child process).
VESSA_KILL_RUNS="${VESSA_KILL_RUNS:-12}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

corpus="$build/fuzz-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$build/fuzz/vessa_make_seeds" "$corpus"
"$build/fuzz/vessa_fuzz_replay" -max_total_time="$fuzz_seconds" -max_len=8192 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
echo "sanitize: unit tests and ${fuzz_seconds}s of fuzzing passed"

[ "${VESSA_TSAN:-1}" = 0 ] && exit 0
tsan="${VESSA_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root/vessa" -B "$tsan" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVESSA_TSAN=ON -DDOVRELANT_BUILD_TESTS=ON -DDOVRELANT_BUILD_BENCHMARKS=OFF
cmake --build "$tsan" -j "$jobs"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
threaded='Replay\.|Compaction\.|Box\.(Failed|Twelve|Values|Queued|Frame|Large|Clear|Write)|Reliability\.(Interrupted|Compaction|FileCutOr|Killed)|PendingResult\.|Executors\.'
VESSA_KILL_RUNS="${VESSA_KILL_RUNS:-12}" ctest --test-dir "$tsan" --output-on-failure -j "$jobs" --timeout 900 -R "$threaded"
echo "sanitize: the threaded tests passed under ThreadSanitizer"
