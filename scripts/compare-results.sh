#!/usr/bin/env bash
# Shows that the filter's results are byte for byte those of git revision REF.
# Builds libcssfilter.so and libwinapi.so of REF (in a temporary worktree) and
# of this tree as it stands, uncommitted changes included; runs the dumper of
# tests/compare with each build over the same inputs (generated sheets and
# tables of 40 to 64 000 rules and styles, the .css files of the examples and
# tests, the parser's fixture sheets, the fuzz corpora; every sheet as ANSI and
# as UTF-16 of both byte orders; every table and every import's records as a
# table exported in memory and in file mode) and compares what each call
# handed back (status, handle, length written, block or file bytes) with cmp.
# Exits 1 when any output differs.
#
# Usage: scripts/compare-results.sh REF [cmake options...]
#   The options go to both builds (default RelWithDebInfo, e.g.
#   -DCMAKE_BUILD_TYPE=Release). COMPARE_WORK sets the work folder (default
#   build-compare/ in this tree); the outputs stay there when they differ.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($# < 1)); then
  echo "usage: scripts/compare-results.sh REF [cmake options...]" >&2
  exit 2
fi
ref="$1"
shift
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
jobs="$(nproc)"
commit="$(git -C "$root" rev-parse --verify --quiet "$ref^{commit}")" || {
  echo "compare-results: $ref is not a revision of $root" >&2
  exit 2
}

"$root/scripts/setup.sh"
work="${COMPARE_WORK:-$root/build-compare}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
source_ref="$work/ref-source"

remove_worktree() {
  git -C "$root" worktree remove --force "$source_ref" >/dev/null 2>&1 || true
  rm -rf "$source_ref"
}
trap remove_worktree EXIT
remove_worktree  # one left by an interrupted run

# build NAME SOURCE CMAKE-OPTION TARGET...: the log is shown only on failure.
build() {
  local name="$1" source="$2" option="$3"
  shift 3
  local log="$work/$name.log"
  if ! { cmake -S "$source" -B "$work/$name" "${options[@]}" "$option" &&
         cmake --build "$work/$name" -j"$jobs" --target "$@"; } >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "compare-results: the build of $name failed (log: $log)" >&2
    exit 2
  fi
}

start=$SECONDS
echo "== building $ref (${commit:0:12}) and this tree"
git -C "$root" worktree add --force --detach --quiet "$source_ref" "$commit"
rm -rf "$work/ref"
build ref "$source_ref" -DCSSFILTER_TESTS=OFF cssfilter winapi
build current "$root" -DCSSFILTER_TESTS=ON cssfilter winapi compare_dump
remove_worktree
dump="$work/current/compare_dump"

echo "== running both builds over the inputs"
rm -rf "$work/inputs" "$work/out-ref" "$work/out-current"
"$dump" inputs "$root" "$work/inputs"
"$dump" run "$work/ref" "$work/inputs" "$work/out-ref" >"$work/ref.run" &
ref_run=$!
"$dump" run "$work/current" "$work/inputs" "$work/out-current" >"$work/current.run"
wait "$ref_run"

echo "== comparing"
(cd "$work/out-ref" && find . -type f | sort) >"$work/files-ref"
(cd "$work/out-current" && find . -type f | sort) >"$work/files-current"
differences=0
while IFS= read -r file; do
  echo "only in $ref: $file"
  differences=$((differences + 1))
done < <(comm -23 "$work/files-ref" "$work/files-current")
while IFS= read -r file; do
  echo "only in this tree: $file"
  differences=$((differences + 1))
done < <(comm -13 "$work/files-ref" "$work/files-current")
compared=0
while IFS= read -r file; do
  compared=$((compared + 1))
  if ! cmp -s "$work/out-ref/$file" "$work/out-current/$file"; then
    differences=$((differences + 1))
    ((differences <= 20)) && echo "differs: $file: $(cmp "$work/out-ref/$file" "$work/out-current/$file" 2>&1 | sed 's/^.*differ: //')"
  fi
done < <(comm -12 "$work/files-ref" "$work/files-current")

echo "inputs: $(cat "$work/current.run")"
echo "outputs compared: $compared; differences: $differences; $((SECONDS - start)) s"
if ((differences > 0)); then
  echo "the outputs are in $work/out-ref and $work/out-current" >&2
  exit 1
fi
rm -rf "$work/inputs" "$work/out-ref" "$work/out-current"
echo "every result is byte for byte that of $ref"
