// Builds host style-table blocks (the input of ZV_Export): for the stand-in
// host and the comparison's dumper, which wrap imported records into a table,
// and for tests and fuzzing.
//
// The block's layout is StyleTableLayout. The builder makes a valid block
// from a list of styles; the resulting StyleTable knows where every piece
// lies, so that a test can corrupt any field afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/style_record.h"
#include "format/style_table.h"
#include "platform/win.h"

namespace cssfilter::host {

// One style record: the fixed part (starting with the import's defaults),
// the UTF-16 name with its terminator and optional bytes after the name.
class StyleSpec {
 public:
  StyleSpec(std::u16string name, uint16_t kind);
  // A paragraph (kind 1) or character (kind 2) style.
  static StyleSpec paragraph(std::u16string name) {
    return StyleSpec(std::move(name), StyleKind::Paragraph);
  }
  static StyleSpec character(std::u16string name) {
    return StyleSpec(std::move(name), StyleKind::Character);
  }
  // A complete record as it stands (fixed part, name, attribute records), such
  // as one from the import's result block; taken byte for byte. It must hold
  // at least the fixed part.
  static StyleSpec fromRecord(std::vector<uint8_t> recordBytes);

  // Fields are set through the record view; recordSize and nameSize are
  // kept right by this StyleSpec (set them on the built table to corrupt them).
  StyleRecordView record() { return StyleRecordView(bytes_.data()); }
  ConstStyleRecordView record() const { return ConstStyleRecordView(bytes_.data()); }

  // Bytes appended after the name (the import's attribute records, or noise).
  StyleSpec& trailer(const std::vector<uint8_t>& bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  StyleSpec() = default;
  std::vector<uint8_t> bytes_;
};

struct NamedEntrySpec {
  uint16_t entryType = StyleTableLayout::kExpectedNamedEntryType;
  std::u16string name = u"Entry";
  uint32_t dataSize = 0;
};

// A built block with the positions of its pieces.
struct StyleTable {
  std::vector<uint8_t> bytes;
  std::vector<std::size_t> namedEntryOffsets;
  std::vector<std::size_t> fixedEntryOffsets;
  std::size_t sectionOffset = 0;
  std::vector<std::size_t> recordOffsets;  // absolute offsets of the records

  StyleRecordView record(std::size_t i) {
    return StyleRecordView(bytes.data() + recordOffsets.at(i));
  }

  // Writers of fields at absolute offsets, for corruption.
  void setU16(std::size_t offset, uint16_t value) { writeU16(bytes.data() + offset, value); }
  void setU32(std::size_t offset, uint32_t value) { writeU32(bytes.data() + offset, value); }
  uint16_t u16(std::size_t offset) const { return readU16(bytes.data() + offset); }
  uint32_t u32(std::size_t offset) const { return readU32(bytes.data() + offset); }
  // A section header field (StyleTableLayout::kSectionSize ...).
  void setSectionU16(std::size_t field, uint16_t value) { setU16(sectionOffset + field, value); }
  void setSectionU32(std::size_t field, uint32_t value) { setU32(sectionOffset + field, value); }
};

class StyleTableBuilder {
 public:
  StyleTableBuilder& version(uint16_t v) {
    version_ = v;
    return *this;
  }
  // Without a call to namedEntry, the block has one named entry of type 2.
  StyleTableBuilder& namedEntry(NamedEntrySpec entry);
  // With fixed entries, the style section follows the last fixed entry.
  StyleTableBuilder& fixedEntry(uint32_t dataSize);
  // The section header's unread size fields; by default headerSize is 34 and
  // both parts are empty, so the first record follows styleCount directly.
  StyleTableBuilder& sectionParts(uint16_t headerSize, uint16_t partSizeA, uint16_t partSizeB);
  // By default sectionSize is the section's real size in bytes.
  StyleTableBuilder& sectionSize(uint32_t size) {
    sectionSize_ = size;
    return *this;
  }
  StyleTableBuilder& style(StyleSpec spec);

  StyleTable build() const;

 private:
  uint16_t version_ = 1000;
  std::vector<NamedEntrySpec> named_;
  bool namedSet_ = false;
  std::vector<uint32_t> fixed_;
  uint16_t headerSize_ = StyleTableLayout::kSectionHeaderEnd - StyleTableLayout::kHeaderSizeField;
  uint16_t partSizeA_ = 0;
  uint16_t partSizeB_ = 0;
  std::optional<uint32_t> sectionSize_;
  std::vector<StyleSpec> styles_;
};

struct DecodedResult;

// The style table that wraps imported records, as the stand-in host makes it:
// the newest version the export accepts, one named entry of the type it
// requires and the records as its styles, byte for byte. Throws
// std::length_error for more than 65535 records, more than a table holds.
std::vector<uint8_t> styleTableOf(const DecodedResult& result);

// A movable global memory block owned by the test (the host's side).
class GlobalBlock {
 public:
  GlobalBlock() = default;
  explicit GlobalBlock(HGLOBAL handle) : handle_(handle) {}
  // A new movable block holding `bytes`.
  static GlobalBlock fromBytes(const std::vector<uint8_t>& bytes);
  GlobalBlock(GlobalBlock&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  GlobalBlock& operator=(GlobalBlock&& other) noexcept;
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  ~GlobalBlock() { reset(); }

  HGLOBAL get() const { return handle_; }
  // Where a callee stores a handle that this object then owns.
  HGLOBAL* out() { return &handle_; }
  void reset();
  // The block's whole content.
  std::vector<uint8_t> bytes() const;

 private:
  HGLOBAL handle_ = nullptr;
};

}  // namespace cssfilter::host
