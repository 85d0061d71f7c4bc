// Decodes the import's result block: the 12-byte list header, the style
// records and their attribute records (with the table block of a
// TableDisplay record). Every read is bounds-checked against the bytes
// given, so that malformed blocks are reported, never read past. Shared by
// the stand-in host and the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/attribute_record.h"
#include "format/style_record.h"
#include "format/table_block.h"
#include "platform/win.h"

namespace cssfilter::host {

struct DecodedAttribute {
  std::size_t offset = 0;  // from the start of its style record
  uint32_t kind = 0;
  uint32_t attributeId = 0;
  uint32_t value = 0;
  uint32_t payloadType = 0;
  std::vector<uint8_t> payload;  // as many bytes as the kind fixes

  // The payload of a Measure record (0 for a shorter payload).
  int32_t measure() const;
  // The payload of a ByteValue record (0 when there is none).
  uint8_t byteValue() const;
  // The payload of a TableDisplay record; only for that kind.
  ConstTableBlockView tableBlock() const { return ConstTableBlockView(payload.data()); }
};

struct DecodedRecord {
  std::size_t offset = 0;      // from the start of the block
  std::vector<uint8_t> bytes;  // the whole record, recordSize bytes
  std::u16string name;         // up to its terminating zero unit
  std::vector<DecodedAttribute> attributes;

  ConstStyleRecordView fixed() const { return ConstStyleRecordView(bytes.data()); }
  // The first attribute record with `attributeId`, or null.
  const DecodedAttribute* find(uint32_t attributeId) const;
  // The attribute ids in record order.
  std::vector<uint32_t> attributeIds() const;
};

struct DecodedResult {
  uint32_t totalSize = 0;
  uint32_t recordsOffset = 0;
  uint32_t recordCount = 0;
  std::vector<uint8_t> bytes;  // the whole block
  std::vector<DecodedRecord> records;

  // The first record named `name`, or null.
  const DecodedRecord* find(std::u16string_view name) const;
  const DecodedRecord* find(std::string_view asciiName) const;
};

// Decodes `size` bytes at `data`. False, with the reason in `error`, when the
// bytes break the format: a header or record that does not fit, sizes that
// disagree, an unknown attribute kind, bytes left over after the records.
bool decodeResult(const uint8_t* data, std::size_t size, DecodedResult& out, std::string& error);

// Locks a movable block, decodes its GlobalSize bytes and unlocks it.
bool decodeResultBlock(HGLOBAL block, DecodedResult& out, std::string& error);

// Names of the attribute record codes, or the number when a code has none
// ("id3", "kind5", "unit2", "24").
std::string attributeIdName(uint32_t id);
std::string attributeKindName(uint32_t kind);
std::string measureUnitName(uint32_t unit);
std::string attributeValueName(uint32_t value);

// UTF-8 form of a UTF-16 text (for messages and listings); an unpaired
// surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

}  // namespace cssfilter::host
