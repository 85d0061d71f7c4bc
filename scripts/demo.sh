#!/usr/bin/env bash
# Sets up the machine and builds when needed, then runs the stand-in host's
# round trip on an example: the CSS is imported into the host's style
# records, wrapped into a style table, exported and printed. Only the CSS
# goes to standard output; what the setup and the build say goes to
# standard error.
# Usage: scripts/demo.sh [example.css] [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
example="${1:-$root/examples/report.css}"
build="${2:-$root/build}"
"$root/scripts/setup.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "demo: building the filter and cssfilter-host into $build (about 30 s, once)" >&2
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target cssfilter-host >/dev/null
exec "$build/cssfilter-host" roundtrip "$example"
