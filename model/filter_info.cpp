/*
 * Fills the host's record: GetFilterInfo checks the pointer and the size stated in it, has
 * buildFilterInfo make the full record locally, and copies back only as many bytes as the caller
 * has room for.
 */
#include "model/filter_info.h"

#include <cstring>

#include "format/bytes.h"

namespace cssfilter {

void buildFilterInfo(unsigned char (&record)[FilterInfo::kRecordSize], uint32_t size) {
  std::memset(record, 0, sizeof record);
  writeU32(record + FilterInfo::kSizeOffset, size);
  writeU32(record + FilterInfo::kMinVersionOffset, kMinStyleTableVersion);
  writeU32(record + FilterInfo::kMaxVersionOffset, kMaxStyleTableVersion);
  writeU32(record + FilterInfo::kInfoAOffset, 1);
  writeU32(record + FilterInfo::kInfoBOffset, 0);
  writeU16(record + FilterInfo::kInfoCOffset, 0);
  writeU16(record + FilterInfo::kInfoDOffset, 0x2F);
  // The reserved bytes stay 0.
}

}  // namespace cssfilter

CSSFILTER_EXPORT void WINAPI GetFilterInfo(void* info) {
  using cssfilter::FilterInfo;
  if (info == nullptr) return;
  unsigned char* target = static_cast<unsigned char*>(info);
  if (IsBadReadPtr(target, 4)) return;
  uint32_t size = cssfilter::readU32(target + FilterInfo::kSizeOffset);
  // A stated size of 100 becomes 56, 24 stays 24 and yields the first 24 bytes, and below 4
  // nothing is written.
  if (size > FilterInfo::kRecordSize) {
    size = FilterInfo::kRecordSize;
  } else if (size < 4) {
    return;
  }
  if (IsBadWritePtr(target, size)) return;
  unsigned char record[FilterInfo::kRecordSize];
  cssfilter::buildFilterInfo(record, size);
  std::memcpy(target, record, size);
}
