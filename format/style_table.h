// The host's style-table block, the input of the export: a 14-byte header, a
// list of named entries, an optional list of fixed entries, then the style
// section (its header, two variable parts and the style records). Little-
// endian and packed; entries and records follow each other without gaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "format/bytes.h"

namespace cssfilter {

// Offsets within the style-table block, its entries and its style section.
struct StyleTableLayout {
  static constexpr std::size_t kHeaderSize = 14;
  static constexpr std::size_t kVersion = 0;            // uint16
  static constexpr std::size_t kNamedEntryCount = 2;    // uint16
  static constexpr std::size_t kNamedEntryOffset = 4;   // uint32
  static constexpr std::size_t kFixedEntryCount = 8;    // uint16
  static constexpr std::size_t kFixedEntryOffset = 10;  // uint32

  // A named entry: nameLength (uint16), entryType (uint16), 2 unread bytes,
  // the UTF-16 name, dataSize (uint32), data.
  static constexpr std::size_t kNamedNameLength = 0;
  static constexpr std::size_t kNamedEntryType = 2;
  static constexpr std::size_t kNamedName = 6;
  static constexpr std::size_t kNamedDataSizeWidth = 4;   // dataSize after the name
  static constexpr uint16_t kExpectedNamedEntryType = 2;  // the only entryType a block holds

  // A fixed entry: 36 bytes with dataSize (uint32) at 22, then its data.
  static constexpr std::size_t kFixedEntrySize = 36;
  static constexpr std::size_t kFixedDataSize = 22;

  // The style section header.
  static constexpr std::size_t kSectionSize = 4;      // uint32
  static constexpr std::size_t kHeaderSizeField = 8;  // uint16: bytes from this field to part A
  static constexpr std::size_t kPartSizeA = 36;       // uint16
  static constexpr std::size_t kPartSizeB = 38;       // uint16
  static constexpr std::size_t kStyleCount = 40;      // uint16
  static constexpr std::size_t kSectionHeaderEnd = 42;
  static constexpr uint32_t kMinSectionSize = 49;  // a smaller sectionSize means no styles
};

// The block's header, decoded.
struct StyleTableHeader {
  uint16_t version = 0;
  uint16_t namedEntryCount = 0;
  uint32_t namedEntryOffset = 0;
  uint16_t fixedEntryCount = 0;
  uint32_t fixedEntryOffset = 0;

  // Reads the StyleTableLayout::kHeaderSize bytes at `bytes`.
  static StyleTableHeader read(const uint8_t* bytes) {
    using L = StyleTableLayout;
    StyleTableHeader h;
    h.version = readU16(bytes + L::kVersion);
    h.namedEntryCount = readU16(bytes + L::kNamedEntryCount);
    h.namedEntryOffset = readU32(bytes + L::kNamedEntryOffset);
    h.fixedEntryCount = readU16(bytes + L::kFixedEntryCount);
    h.fixedEntryOffset = readU32(bytes + L::kFixedEntryOffset);
    return h;
  }
};

}  // namespace cssfilter
