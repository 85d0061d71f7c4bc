// The replaced global operator new and delete of the sweep program, and
// wrappers of the stand-in layer's allocating functions that keep their
// internal allocations out of the count. The wrappers take the layer's place
// for the filter library too (the program's definitions come first in the
// symbol lookup) and call the layer's own functions found behind them.
#include "tests/sweep/allocation_control.h"

#include <dlfcn.h>

#include <cstdlib>
#include <new>

#include "platform/winapi.h"

namespace cssfilter::sweep {
namespace {

// One thread at a time runs the sweep; the flags are plain globals.
bool counting = false;
long counted = 0;
long failAt = 0;
bool failed = false;
long live = 0;
thread_local int platformDepth = 0;

bool countsHere() { return counting && platformDepth == 0; }

void* allocate(std::size_t size) {
  if (countsHere()) {
    ++counted;
    if (counted == failAt) {
      failed = true;
      throw std::bad_alloc();
    }
    ++live;
  }
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  if (countsHere()) --live;
  std::free(p);
}

}  // namespace

void startAllocationCount(long n) {
  counted = 0;
  failAt = n;
  failed = false;
  live = 0;
  counting = true;
}

long stopAllocationCount() {
  counting = false;
  failAt = 0;
  return counted;
}

bool allocationFailed() { return failed; }
long liveAllocations() { return live; }

PlatformCallScope::PlatformCallScope() { ++platformDepth; }
PlatformCallScope::~PlatformCallScope() { --platformDepth; }

}  // namespace cssfilter::sweep

void* operator new(std::size_t size) { return cssfilter::sweep::allocate(size); }
void* operator new[](std::size_t size) { return cssfilter::sweep::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return cssfilter::sweep::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return cssfilter::sweep::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { cssfilter::sweep::release(p); }
void operator delete[](void* p) noexcept { cssfilter::sweep::release(p); }
void operator delete(void* p, std::size_t) noexcept { cssfilter::sweep::release(p); }
void operator delete[](void* p, std::size_t) noexcept { cssfilter::sweep::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { cssfilter::sweep::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { cssfilter::sweep::release(p); }

// The layer's functions that allocate internally (handle table, converters).
namespace {

template <class Function>
Function layerFunction(const char* name) {
  void* f = dlsym(RTLD_NEXT, name);
  if (f == nullptr) std::abort();
  return reinterpret_cast<Function>(f);
}

}  // namespace

// Visible to the libraries the program loads, despite the build's hidden default.
#define SWEEP_INTERPOSE __attribute__((visibility("default")))

extern "C" {

SWEEP_INTERPOSE HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  static const auto real = layerFunction<HGLOBAL (*)(UINT, SIZE_T)>("GlobalAlloc");
  cssfilter::sweep::PlatformCallScope scope;
  return real(flags, bytes);
}

SWEEP_INTERPOSE HGLOBAL WINAPI GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
  static const auto real = layerFunction<HGLOBAL (*)(HGLOBAL, SIZE_T, UINT)>("GlobalReAlloc");
  cssfilter::sweep::PlatformCallScope scope;
  return real(block, bytes, flags);
}

SWEEP_INTERPOSE HGLOBAL WINAPI GlobalFree(HGLOBAL block) {
  static const auto real = layerFunction<HGLOBAL (*)(HGLOBAL)>("GlobalFree");
  cssfilter::sweep::PlatformCallScope scope;
  return real(block);
}

SWEEP_INTERPOSE int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes,
                                               LPWSTR out, int outUnits) {
  static const auto real =
      layerFunction<int (*)(UINT, DWORD, LPCSTR, int, LPWSTR, int)>("MultiByteToWideChar");
  cssfilter::sweep::PlatformCallScope scope;
  return real(codePage, flags, text, bytes, out, outUnits);
}

SWEEP_INTERPOSE int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int units,
                                               LPSTR out, int outBytes, LPCSTR defaultChar,
                                               LPBOOL usedDefault) {
  static const auto real =
      layerFunction<int (*)(UINT, DWORD, LPCWSTR, int, LPSTR, int, LPCSTR, LPBOOL)>(
          "WideCharToMultiByte");
  cssfilter::sweep::PlatformCallScope scope;
  return real(codePage, flags, text, units, out, outBytes, defaultChar, usedDefault);
}

}  // extern "C"
