#include "model/filter_info.h"

#include <cstring>

namespace cssfilter {

namespace {

void putU16(unsigned char* record, size_t offset, uint16_t value) {
  record[offset] = static_cast<unsigned char>(value & 0xFFu);
  record[offset + 1] = static_cast<unsigned char>(value >> 8);
}

void putU32(unsigned char* record, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) {
    record[offset + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFFu);
  }
}

uint32_t getU32(const unsigned char* record, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
  return value;
}

}  // namespace

void buildFilterInfo(unsigned char (&record)[FilterInfo::kRecordSize], uint32_t size) {
  std::memset(record, 0, sizeof record);
  putU32(record, FilterInfo::kSizeOffset, size);
  putU32(record, FilterInfo::kMinVersionOffset, kMinStyleTableVersion);
  putU32(record, FilterInfo::kMaxVersionOffset, kMaxStyleTableVersion);
  putU32(record, FilterInfo::kInfoAOffset, 1);
  putU32(record, FilterInfo::kInfoBOffset, 0);
  putU16(record, FilterInfo::kInfoCOffset, 0);
  putU16(record, FilterInfo::kInfoDOffset, 0x2F);
  // The reserved bytes stay 0.
}

}  // namespace cssfilter

CSSFILTER_EXPORT void WINAPI GetFilterInfo(void* info) {
  using cssfilter::FilterInfo;
  if (info == nullptr) return;
  unsigned char* target = static_cast<unsigned char*>(info);
  if (IsBadReadPtr(target, 4)) return;
  uint32_t size = cssfilter::getU32(target, FilterInfo::kSizeOffset);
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
