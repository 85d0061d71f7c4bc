#!/usr/bin/env bash
# Reliability checks: each fuzz target for 60 seconds on top of its corpus,
# the filter's tests under valgrind, and the concurrency test under
# ThreadSanitizer. Installs clang, its sanitizer runtimes and valgrind with
# apt-get when the machine lacks them.
# Usage: scripts/reliability.sh [work-dir]   (FUZZ_SECONDS sets the fuzzing time)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$root/build-reliability}"
fuzz_seconds="${FUZZ_SECONDS:-60}"
jobs="$(nproc)"

"$root/scripts/setup.sh" clang libclang-rt-dev valgrind libc6-dbg
mkdir -p "$work"
work="$(cd "$work" && pwd)"

# 1. Fuzzing, in parallel worker processes. New inputs go to a scratch folder;
# the committed corpus is only read. A crash, a sanitizer report, a leak, a
# hang (10 s) or running out of memory stops the run with the input saved
# under artifacts/.
workers=$((jobs < 8 ? jobs : 8))
echo "== fuzzing, ${fuzz_seconds} s per target, ${workers} workers"
CC=clang CXX=clang++ cmake -S "$root" -B "$work/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCSSFILTER_FUZZ=ON
cmake --build "$work/fuzz" -j"$jobs" --target import_fuzzer export_fuzzer
mkdir -p "$work/artifacts"
for target in import export; do
  scratch="$work/corpus-$target"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  dict=()
  [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
  "$work/fuzz/fuzz/${target}_fuzzer" -fork="$workers" -ignore_timeouts=0 -ignore_ooms=0 \
    -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/${target}-" "${dict[@]}" \
    "$scratch" "$root/fuzz/corpus/$target" 2>"$work/${target}_fuzzer.log" || {
    tail -n 80 "$work/${target}_fuzzer.log"
    echo "${target}_fuzzer found a fault; its input is in $work/artifacts" >&2
    exit 1
  }
  grep -E '^#[0-9]+: ' "$work/${target}_fuzzer.log" | tail -n 1 || true
done

# 2. The filter's tests under valgrind, in a build without sanitizers. The
# concurrency test runs one round per thread (valgrind runs threads one at a time).
echo "== valgrind"
cmake -S "$root" -B "$work/valgrind" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$work/valgrind" -j"$jobs"
rm -rf "$work/valgrind/Testing/Temporary"
CSSFILTER_TEST_ROUNDS=1 ctest --test-dir "$work/valgrind" -L filter -T memcheck -j"$jobs" \
  --output-on-failure \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect --num-callers=30" || {
  for log in "$work/valgrind/Testing/Temporary"/MemoryChecker.*.log; do
    grep -q 'ERROR SUMMARY: [1-9]' "$log" && cat "$log"
  done
  echo "tests failed under valgrind" >&2
  exit 1
}

# 3. The concurrency test under ThreadSanitizer.
echo "== ThreadSanitizer"
CC=clang CXX=clang++ cmake -S "$root" -B "$work/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCSSFILTER_TSAN=ON
cmake --build "$work/tsan" -j"$jobs" --target test_concurrency
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" "$work/tsan/test_concurrency"
