#!/usr/bin/env bash
# Cross-builds the 32-bit Windows cssfilter.dll with mingw-w64 as it ships (a
# stripped release build), checks what it imports and exports, builds and
# runs the README's C example against it and runs the Windows tests under
# Wine.
# Usage: scripts/windows.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-win32}"
shift || true

# Packages, installed only when missing. Wine runs the 32-bit programs with
# the i386 packages.
"$root/scripts/setup.sh" googletest g++-mingw-w64-i686 wine wine32:i386

# Release at -O2, the optimisation of every other build (the tests, the
# benchmarks, the result comparison), so that the DLL runs the code they
# measured; no debug information, and the DLL stripped.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_SHARED_LINKER_FLAGS_RELEASE=-s "$@"
build="$(cd "$build" && pwd)"

# The Wine prefix lives in the build folder. It is set up once before the
# build, because listing the tests after linking already runs them under Wine.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  wineserver -w
fi

cmake --build "$build" -j"$(nproc)"

dll="$build/cssfilter.dll"
objdump=i686-w64-mingw32-objdump

# The DLL may depend on system DLLs only: everything else is linked statically.
imports="$("$objdump" -p "$dll" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:lower:]' '[:upper:]' | sort -u)"
echo "cssfilter.dll imports:" $imports
for name in $imports; do
  case "$name" in
    KERNEL32.DLL | USER32.DLL | MSVCRT.DLL) ;;
    *) echo "cssfilter.dll must not import $name" >&2; exit 1 ;;
  esac
done

# Exactly the three plain names, without decoration.
exports="$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
echo "cssfilter.dll exports: $exports"
if [ "$exports" != "GetFilterInfo ZV_Export ZV_Import " ]; then
  echo "cssfilter.dll must export exactly GetFilterInfo, ZV_Export and ZV_Import" >&2
  exit 1
fi

echo "cssfilter.dll: $(stat -c %s "$dll") bytes; import library libcssfilter.dll.a: $(stat -c %s "$build/libcssfilter.dll.a") bytes"

# The README's C example, compiled as the README says and run under Wine.
example="$build/readme_example"
sed -n '/^```c$/,/^```$/{/^```/d;p}' "$root/README.md" >"$example.c"
(cd "$root" && i686-w64-mingw32-gcc -std=c89 -Wall -Wextra -pedantic -Werror -I include \
  "$example.c" "$build/libcssfilter.dll.a" -o "$example.exe")
output="$(cd "$build" && wine "$example.exe" | tr -d '\r')"
echo "README example: $output"
if [ "$output" != "2 records in 570 bytes" ]; then
  echo "the README's example must print: 2 records in 570 bytes" >&2
  exit 1
fi

ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
