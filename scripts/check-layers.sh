#!/usr/bin/env bash
# Checks that the product's folders include only what their layer may. The
# layers, lowest first: platform/ (the Windows layer), format/ (the host's
# byte formats, on the standard library alone), model/, parser/, then
# import/ and export/ (siblings that never include each other), library/
# (the shared library's entry), host/ (the stand-in host and host/lib/). A
# folder may include its own headers and those of the layers below it; the
# host reaches the filter only through its exports, so of the filter's own
# folders it includes only model/, for the filter description
# (model/filter_info.h). include/ holds the public header, which the library
# and the host include; the host takes the status codes from it.
# Every `#include "dir/..."` line of a .h or .cpp file in these folders is
# read; tests/, bench/ and fuzz/ may include anything and are not read.
#
# Usage: scripts/check-layers.sh [source-dir]
#   Prints each offending line as file:line and exits 1 when there is one.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# folder: the folders its files may include.
declare -A allowed=(
  [platform]="platform"
  [format]="format"
  [model]="platform format model"
  [parser]="platform format model parser"
  [import]="platform format model parser import"
  [export]="platform format model parser export"
  [library]="platform format model parser import export library include"
  [host]="platform format model host include"
)

violations=0
checked=0
for folder in platform format model parser import export library host; do
  [ -d "$root/$folder" ] || continue
  while IFS= read -r file; do
    checked=$((checked + 1))
    while IFS=: read -r line text; do
      [[ "$text" =~ \"([^/\"]+)/ ]]
      included="${BASH_REMATCH[1]}"
      if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
        echo "${file#"$root"/}:$line: $text  ($folder/ may include only: ${allowed[$folder]})"
        violations=$((violations + 1))
      fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$file" || true)
  done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
done

if ((violations > 0)); then
  echo "check-layers: $violations include(s) across layers" >&2
  exit 1
fi
echo "check-layers: $checked files, every include within its layer"
