#!/usr/bin/env bash
# Shows that the filter's results are byte for byte those of git revision REF.
# Builds libcssfilter.so and libwinapi.so of REF (in a temporary worktree) and
# of OTHER the same way, or without OTHER of this tree as it stands,
# uncommitted changes included. The dumper of tests/compare, always built from
# this tree, then runs with each build over the same inputs, also taken from
# this tree (generated sheets and tables of 40 to 64 000 rules and styles, the
# .css files of the examples and tests, the parser's fixture sheets, the fuzz
# corpora; every sheet as ANSI and as UTF-16 of both byte orders; every table
# and every import's records as a table exported in memory and in file mode),
# and what each call handed back (status, handle, length written, block or
# file bytes) is compared with cmp.
# Exits 1 when any output differs.
#
# Usage: scripts/compare-results.sh REF [OTHER] [cmake options...]
#   OTHER is a revision too (an argument that starts with - is an option).
#   The options go to both builds (default RelWithDebInfo, e.g.
#   -DCMAKE_BUILD_TYPE=Release). COMPARE_WORK sets the work folder (default
#   build-compare/ in this tree); the outputs stay there when they differ.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($# < 1)) || [[ "$1" == -* ]]; then
  echo "usage: scripts/compare-results.sh REF [OTHER] [cmake options...]" >&2
  exit 2
fi
ref="$1"
shift
other=""
if (($# > 0)) && [[ "$1" != -* ]]; then
  other="$1"
  shift
fi
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
jobs="$(nproc)"

# The commit that a revision names; exits when it names none.
commit_of() {
  git -C "$root" rev-parse --verify --quiet "$1^{commit}" || {
    echo "compare-results: $1 is not a revision of $root" >&2
    exit 2
  }
}
commit="$(commit_of "$ref")"
if [ -n "$other" ]; then
  other_commit="$(commit_of "$other")"
  side=other side_label="$other"
else
  side=current side_label="this tree"
fi

"$root/scripts/setup.sh"
work="${COMPARE_WORK:-$root/build-compare}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
source_ref="$work/ref-source"
source_other="$work/other-source"

remove_worktrees() {
  local source
  for source in "$source_ref" "$source_other"; do
    git -C "$root" worktree remove --force "$source" >/dev/null 2>&1 || true
    rm -rf "$source"
  done
}
trap remove_worktrees EXIT
remove_worktrees  # ones left by an interrupted run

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
echo "== building $ref (${commit:0:12}) and $side_label${other:+ (${other_commit:0:12})}"
git -C "$root" worktree add --force --detach --quiet "$source_ref" "$commit"
rm -rf "$work/ref"
build ref "$source_ref" -DCSSFILTER_TESTS=OFF cssfilter winapi
if [ -n "$other" ]; then
  git -C "$root" worktree add --force --detach --quiet "$source_other" "$other_commit"
  rm -rf "$work/other"
  build other "$source_other" -DCSSFILTER_TESTS=OFF cssfilter winapi
  build current "$root" -DCSSFILTER_TESTS=ON compare_dump
else
  build current "$root" -DCSSFILTER_TESTS=ON cssfilter winapi compare_dump
fi
remove_worktrees
dump="$work/current/compare_dump"

echo "== running both builds over the inputs"
rm -rf "$work/inputs" "$work/out-ref" "$work/out-$side"
"$dump" inputs "$root" "$work/inputs"
"$dump" run "$work/ref" "$work/inputs" "$work/out-ref" >"$work/ref.run" &
ref_run=$!
"$dump" run "$work/$side" "$work/inputs" "$work/out-$side" >"$work/$side.run"
wait "$ref_run"

echo "== comparing"
(cd "$work/out-ref" && find . -type f | sort) >"$work/files-ref"
(cd "$work/out-$side" && find . -type f | sort) >"$work/files-$side"
differences=0
while IFS= read -r file; do
  echo "only in $ref: $file"
  differences=$((differences + 1))
done < <(comm -23 "$work/files-ref" "$work/files-$side")
while IFS= read -r file; do
  echo "only in $side_label: $file"
  differences=$((differences + 1))
done < <(comm -13 "$work/files-ref" "$work/files-$side")
compared=0
while IFS= read -r file; do
  compared=$((compared + 1))
  if ! cmp -s "$work/out-ref/$file" "$work/out-$side/$file"; then
    differences=$((differences + 1))
    ((differences <= 20)) && echo "differs: $file: $(cmp "$work/out-ref/$file" "$work/out-$side/$file" 2>&1 | sed 's/^.*differ: //')"
  fi
done < <(comm -12 "$work/files-ref" "$work/files-$side")

echo "inputs: $(cat "$work/$side.run")"
echo "outputs compared: $compared; differences: $differences; $((SECONDS - start)) s"
if ((differences > 0)); then
  echo "the outputs are in $work/out-ref and $work/out-$side" >&2
  exit 1
fi
rm -rf "$work/inputs" "$work/out-ref" "$work/out-$side"
echo "every result of $side_label is byte for byte that of $ref"
