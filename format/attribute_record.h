// Attribute records: what the import appends behind a style record's name for
// values that the fixed part cannot hold. A record is a 16-byte header of four
// little-endian uint32 fields followed by a payload whose size the kind fixes.
// Records follow each other with no alignment, so a header may start at an
// odd offset; all access goes through the byte accessors of bytes.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "format/bytes.h"
#include "format/table_block.h"

namespace cssfilter {

// The kind fixes the meaning of the value field and the payload.
struct AttributeKind {
  static constexpr uint32_t Enumerated = 16;     // value: AttributeValue; no payload
  static constexpr uint32_t ByteValue = 17;      // value: 0; payload: 1 byte
  static constexpr uint32_t Measure = 20;        // value: MeasureUnit; payload: int32
  static constexpr uint32_t TableDisplay = 100;  // value: AttributeValue; payload: TableBlock
};

struct AttributeId {
  static constexpr uint32_t Display = 1;
  static constexpr uint32_t FontSizeRelative = 2;
  static constexpr uint32_t MarginLeft = 4;
  static constexpr uint32_t MarginTop = 5;
  static constexpr uint32_t MarginRight = 6;
  static constexpr uint32_t MarginBottom = 7;
  static constexpr uint32_t WhiteSpace = 8;
  static constexpr uint32_t Width = 9;
  static constexpr uint32_t Contextual = 10;
  static constexpr uint32_t TextIndentRelative = 12;
  static constexpr uint32_t Position = 13;
  static constexpr uint32_t Top = 14;
  static constexpr uint32_t Left = 15;
  static constexpr uint32_t Right = 16;
  static constexpr uint32_t Bottom = 17;
  static constexpr uint32_t Height = 18;
  static constexpr uint32_t Float = 19;
  static constexpr uint32_t PageBreakAfter = 20;
  static constexpr uint32_t PageBreakBefore = 21;
  static constexpr uint32_t ZIndex = 22;
  static constexpr uint32_t Opacity = 23;
  static constexpr uint32_t BackgroundAlpha = 24;
  static constexpr uint32_t Direction = 25;
  static constexpr uint32_t VerticalAlign = 26;
  static constexpr uint32_t LetterSpacingRelative = 27;
};

// One code space for the values of Enumerated and TableDisplay records.
struct AttributeValue {
  static constexpr uint32_t Inline = 6;
  static constexpr uint32_t Block = 7;
  static constexpr uint32_t RunIn = 8;
  static constexpr uint32_t Compact = 9;
  static constexpr uint32_t Marker = 10;
  static constexpr uint32_t Table = 11;
  static constexpr uint32_t InlineTable = 12;
  static constexpr uint32_t TableRowGroup = 13;
  static constexpr uint32_t TableHeaderGroup = 14;
  static constexpr uint32_t TableFooterGroup = 15;
  static constexpr uint32_t TableRow = 16;
  static constexpr uint32_t TableColumnGroup = 17;
  static constexpr uint32_t TableColumn = 18;
  static constexpr uint32_t TableCell = 19;
  static constexpr uint32_t TableCaption = 20;
  static constexpr uint32_t None = 21;
  static constexpr uint32_t Hidden = 22;
  static constexpr uint32_t ListItem = 23;
  static constexpr uint32_t Normal = 25;
  static constexpr uint32_t Pre = 26;
  static constexpr uint32_t NoWrap = 27;
  static constexpr uint32_t Static = 28;
  static constexpr uint32_t Relative = 29;
  static constexpr uint32_t Absolute = 30;
  static constexpr uint32_t Fixed = 31;
  static constexpr uint32_t Right = 33;
  static constexpr uint32_t Left = 34;
  static constexpr uint32_t Always = 35;
  static constexpr uint32_t Avoid = 36;
  static constexpr uint32_t Auto = 37;
  static constexpr uint32_t Rtl = 38;
  static constexpr uint32_t Ltr = 39;
};

// The value field of a Measure record.
struct MeasureUnit {
  static constexpr uint32_t Number = 0;        // a plain integer
  static constexpr uint32_t EmHundredths = 1;  // em x 100
  static constexpr uint32_t Twips = 4;
  static constexpr uint32_t Percent = 5;
};

// Numbered like the variant type codes of the automation types. A
// TableDisplay record carries None although its block follows.
struct PayloadType {
  static constexpr uint32_t None = 0;
  static constexpr uint32_t Int32 = 3;
  static constexpr uint32_t UInt8 = 17;
};

struct AttributeRecord {
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::size_t kKind = 0;          // uint32
  static constexpr std::size_t kAttributeId = 4;   // uint32
  static constexpr std::size_t kValue = 8;         // uint32
  static constexpr std::size_t kPayloadType = 12;  // uint32

  // Bytes of the payload that follows a header of `kind`; -1 for a kind that
  // no record has.
  static constexpr long payloadSize(uint32_t kind) {
    switch (kind) {
      case AttributeKind::Enumerated: return 0;
      case AttributeKind::ByteValue: return 1;
      case AttributeKind::Measure: return 4;
      case AttributeKind::TableDisplay: return static_cast<long>(TableBlock::kSize);
      default: return -1;
    }
  }
};

// A view of one attribute record's header (and payload) bytes. The caller
// guarantees that the header, and the payload when it is read, lie inside
// its buffer.
template <class Byte>
class BasicAttributeRecordView {
  static_assert(std::is_same_v<std::remove_const_t<Byte>, uint8_t>);
  static constexpr bool kWritable = !std::is_const_v<Byte>;

 public:
  explicit BasicAttributeRecordView(Byte* bytes) : bytes_(bytes) {}

  Byte* bytes() const { return bytes_; }
  Byte* payload() const { return bytes_ + AttributeRecord::kHeaderSize; }

  uint32_t kind() const { return readU32(bytes_ + AttributeRecord::kKind); }
  uint32_t attributeId() const { return readU32(bytes_ + AttributeRecord::kAttributeId); }
  uint32_t value() const { return readU32(bytes_ + AttributeRecord::kValue); }
  uint32_t payloadType() const { return readU32(bytes_ + AttributeRecord::kPayloadType); }

  // The payload of a Measure record, and of a ByteValue record.
  int32_t measure() const { return static_cast<int32_t>(readU32(payload())); }
  uint8_t byteValue() const { return readU8(payload()); }

  void setHeader(uint32_t kind, uint32_t attributeId, uint32_t value,
                 uint32_t payloadType) const requires kWritable {
    writeU32(bytes_ + AttributeRecord::kKind, kind);
    writeU32(bytes_ + AttributeRecord::kAttributeId, attributeId);
    writeU32(bytes_ + AttributeRecord::kValue, value);
    writeU32(bytes_ + AttributeRecord::kPayloadType, payloadType);
  }

 private:
  Byte* bytes_;
};

using AttributeRecordView = BasicAttributeRecordView<uint8_t>;
using ConstAttributeRecordView = BasicAttributeRecordView<const uint8_t>;

}  // namespace cssfilter
