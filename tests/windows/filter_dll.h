// What the Windows host programs that load the DLL by name share: the public
// header (the types of the three exports), a reader of the little-endian
// result header, and the movable block a host passes its style table in.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "include/cssfilter.h"

namespace cssfilter::test {

inline uint32_t u32At(const uint8_t* p, size_t offset) {
  return static_cast<uint32_t>(p[offset]) | static_cast<uint32_t>(p[offset + 1]) << 8 |
         static_cast<uint32_t>(p[offset + 2]) << 16 | static_cast<uint32_t>(p[offset + 3]) << 24;
}

// The export `name` of `module`, or null after printing a failure line.
template <class Fn>
Fn findExport(HMODULE module, const char* name) {
  FARPROC proc = GetProcAddress(module, name);
  if (!proc) std::printf("FAILED: no export named %s\n", name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// A new movable block holding `bytes`, as the host passes its style table.
inline HGLOBAL blockOf(const std::vector<uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
  if (h && !bytes.empty()) {
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return h;
}

// The record count of an import's result block, or -1 when its header does
// not fit the block; the block is freed.
inline int64_t recordsAndFree(HGLOBAL result) {
  int64_t records = -1;
  const SIZE_T size = GlobalSize(result);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(result));
  if (bytes && size >= 12 && u32At(bytes, 0) >= 12 && u32At(bytes, 0) <= size &&
      u32At(bytes, 4) == 12) {
    records = u32At(bytes, 8);
  }
  GlobalUnlock(result);
  GlobalFree(result);
  return records;
}

}  // namespace cssfilter::test
