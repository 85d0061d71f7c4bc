#!/usr/bin/env bash
# Cross-builds the 32-bit Windows cssfilter.dll with mingw-w64, checks what it
# imports and exports, and runs its Windows tests under Wine.
# Usage: scripts/windows.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-win32}"
shift || true

# Packages, installed only when missing. Wine runs the 32-bit programs with
# the i386 packages.
"$root/scripts/setup.sh" googletest g++-mingw-w64-i686 wine wine32:i386

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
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

ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
