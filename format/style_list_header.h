// The first 12 bytes of the import's result block: the block's total size,
// where the first style record starts (always 12) and how many records
// follow, back to back. Little-endian uint32 fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/bytes.h"

namespace cssfilter {

struct StyleListHeader {
  static constexpr std::size_t kSize = 12;
  static constexpr std::size_t kTotalSize = 0;
  static constexpr std::size_t kRecordsOffset = 4;
  static constexpr std::size_t kRecordCount = 8;

  uint32_t totalSize = kSize;
  uint32_t recordsOffset = kSize;
  uint32_t recordCount = 0;

  void writeTo(uint8_t* bytes) const {
    writeU32(bytes + kTotalSize, totalSize);
    writeU32(bytes + kRecordsOffset, recordsOffset);
    writeU32(bytes + kRecordCount, recordCount);
  }
  static StyleListHeader readFrom(const uint8_t* bytes) {
    StyleListHeader h;
    h.totalSize = readU32(bytes + kTotalSize);
    h.recordsOffset = readU32(bytes + kRecordsOffset);
    h.recordCount = readU32(bytes + kRecordCount);
    return h;
  }
};

}  // namespace cssfilter
