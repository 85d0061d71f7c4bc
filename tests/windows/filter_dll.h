// What the Windows host programs that load the DLL by name share: the public
// header (the types of the three exports), the lookup of an export and the
// record count of an import's result block.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "format/style_list_header.h"
#include "include/cssfilter.h"

namespace cssfilter::test {

// The export `name` of `module`, or null after printing a failure line.
template <class Fn>
Fn findExport(HMODULE module, const char* name) {
  FARPROC proc = GetProcAddress(module, name);
  if (!proc) std::printf("FAILED: no export named %s\n", name);
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// The record count of an import's result block, or -1 when its header does
// not fit the block; the block is freed.
inline int64_t recordsAndFree(HGLOBAL result) {
  int64_t records = -1;
  const SIZE_T size = GlobalSize(result);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(result));
  if (bytes && size >= StyleListHeader::kSize) {
    const StyleListHeader header = StyleListHeader::readFrom(bytes);
    if (header.totalSize >= StyleListHeader::kSize && header.totalSize <= size &&
        header.recordsOffset == StyleListHeader::kSize)
      records = header.recordCount;
  }
  GlobalUnlock(result);
  GlobalFree(result);
  return records;
}

}  // namespace cssfilter::test
