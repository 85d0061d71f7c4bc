#!/usr/bin/env bash
# Counts the instructions of one parse, one import and one export of the
# benchmarks' generated inputs, with valgrind's callgrind, counting only
# inside parseStylesheet, ZV_Import or ZV_Export. The counts do not vary from
# run to run, so they compare two builds where timings cannot.
#
# Usage: scripts/count-instructions.sh [build-dir] [sizes...]
#   build-dir defaults to build-bench/ (a RelWithDebInfo build with the
#   benchmarks); sizes default to 8000 64000 rules and styles.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(8000 64000)
"$root/scripts/setup.sh" valgrind libbenchmark-dev
{
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCSSFILTER_BENCH=ON \
    -DCSSFILTER_TESTS=OFF && cmake --build "$build" -j"$(nproc)" --target one_call
} >"$build.log" 2>&1 || { tail -n 40 "$build.log" >&2; exit 2; }
program="$(find "$build" -name one_call -type f -perm -u+x | head -n 1)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

count() {  # count WHAT SIZE FUNCTION
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.$2" --toggle-collect="$3" \
    "$program" "$1" "$2" >/dev/null 2>"$out/log"
  callgrind_annotate "$out/$1.$2" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1; exit}'
}

printf '%-8s %8s %16s\n' call size instructions
for size in "${sizes[@]}"; do
  printf '%-8s %8s %16s\n' parse "$size" "$(count parse "$size" 'cssfilter::parseStylesheet*')"
  printf '%-8s %8s %16s\n' import "$size" "$(count import "$size" 'ZV_Import')"
  printf '%-8s %8s %16s\n' export "$size" "$(count export "$size" 'ZV_Export')"
done
