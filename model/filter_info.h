// The filter description record handed to the host by GetFilterInfo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win.h"

namespace cssfilter {

// Lowest and highest style-table format versions that the export accepts.
inline constexpr uint32_t kMinStyleTableVersion = 900;
inline constexpr uint32_t kMaxStyleTableVersion = 1800;

// Host record, little-endian and packed: 56 bytes, read and written only
// through the offsets below (the caller's record may be shorter).
struct FilterInfo {
  static constexpr size_t kRecordSize = 56;
  static constexpr size_t kSizeOffset = 0;        // u32: caller's size, then bytes copied
  static constexpr size_t kMinVersionOffset = 4;  // u32
  static constexpr size_t kMaxVersionOffset = 8;  // u32
  static constexpr size_t kInfoAOffset = 12;      // u32
  static constexpr size_t kInfoBOffset = 16;      // u32
  static constexpr size_t kInfoCOffset = 20;      // u16
  static constexpr size_t kInfoDOffset = 22;      // u16
  static constexpr size_t kReservedOffset = 24;   // 32 bytes of 0
  static constexpr size_t kReservedSize = 32;
};

// Builds the complete 56-byte description with `size` in its size field.
void buildFilterInfo(unsigned char (&record)[FilterInfo::kRecordSize], uint32_t size);

}  // namespace cssfilter

CSSFILTER_EXPORT void WINAPI GetFilterInfo(void* info);
