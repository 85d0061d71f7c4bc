// The payload of a TableDisplay attribute record: 84 bytes, little-endian,
// packed, describing the borders, paddings, background and vertical
// alignment of a table-like style. Sides go left, top, right, bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "format/bytes.h"

namespace cssfilter {

// Which fields of the block are set.
struct TableBlockFlags {
  // Bits come in groups of four, one per side in BlockSide order, so a side's bit is the group's
  // left bit shifted by the side index: right padding is 0x0010 << 2 = 0x0040.
  static constexpr uint32_t BorderLeft = 0x0001;
  static constexpr uint32_t BorderTop = 0x0002;
  static constexpr uint32_t BorderRight = 0x0004;
  static constexpr uint32_t BorderBottom = 0x0008;
  static constexpr uint32_t PaddingLeft = 0x0010;
  static constexpr uint32_t PaddingTop = 0x0020;
  static constexpr uint32_t PaddingRight = 0x0040;
  static constexpr uint32_t PaddingBottom = 0x0080;
  static constexpr uint32_t BorderColorLeft = 0x0100;
  static constexpr uint32_t BorderColorTop = 0x0200;
  static constexpr uint32_t BorderColorRight = 0x0400;
  static constexpr uint32_t BorderColorBottom = 0x0800;
  static constexpr uint32_t Background = 0x1000;
  static constexpr uint32_t VerticalAlign = 0x2000;
};

// Top is 0, the same as a zero-filled byte, so only TableBlockFlags::VerticalAlign tells an
// explicit top from an unset field.
struct TableVerticalAlign {
  static constexpr uint8_t Top = 0;
  static constexpr uint8_t Middle = 1;
  static constexpr uint8_t Bottom = 2;
};

// Offsets are in bytes from the start of the block. Bytes 21 to 31 and 48 to 79 belong to no named
// field, and the view's accessors never touch them.
struct TableBlock {
  static constexpr std::size_t kSize = 84;
  static constexpr std::size_t kBorderWidths = 0;      // uint16[4], twips
  static constexpr std::size_t kPaddings = 8;          // uint16[4], twips
  static constexpr std::size_t kBackground = 16;       // uint32 colour
  static constexpr std::size_t kVerticalAlign = 20;    // uint8
  static constexpr std::size_t kBorderColors = 32;     // uint32 colour[4]
  static constexpr std::size_t kFlags = 80;            // uint32
  // A padding value, not an offset like the constants above.
  static constexpr uint16_t kDefaultSidePadding = 30;  // left and right, twips
};

// Side indices of the four-element fields.
enum BlockSide : std::size_t { kSideLeft = 0, kSideTop = 1, kSideRight = 2, kSideBottom = 3 };

// Per side, in side order: the side's bit among the border flags and among
// the border colour flags.
inline constexpr uint32_t kBorderFlags[4] = {
    TableBlockFlags::BorderLeft, TableBlockFlags::BorderTop, TableBlockFlags::BorderRight,
    TableBlockFlags::BorderBottom};
// Indexed by BlockSide like kBorderFlags, so the order of the entries must follow that enum.
inline constexpr uint32_t kBorderColorFlags[4] = {
    TableBlockFlags::BorderColorLeft, TableBlockFlags::BorderColorTop,
    TableBlockFlags::BorderColorRight, TableBlockFlags::BorderColorBottom};

// A pointer-sized view that neither owns nor bounds-checks its bytes: the caller keeps all 84 of
// them alive while the view is in use. Setters are const because they change the bytes viewed, not
// the view itself.
template <class Byte>
class BasicTableBlockView {
  static_assert(std::is_same_v<std::remove_const_t<Byte>, uint8_t>);
  // False for const bytes, which removes the setters from overload resolution, so writing through
  // a read-only view fails to compile.
  static constexpr bool kWritable = !std::is_const_v<Byte>;

 public:
  explicit BasicTableBlockView(Byte* bytes) : bytes_(bytes) {}
  Byte* bytes() const { return bytes_; }

  // The side must be 0 to 3 and is not checked: 4 would read offset 0 + 2 * 4 = 8, the left
  // padding.
  uint16_t borderWidth(std::size_t side) const {
    return readU16(bytes_ + TableBlock::kBorderWidths + 2 * side);
  }
  uint16_t padding(std::size_t side) const {
    return readU16(bytes_ + TableBlock::kPaddings + 2 * side);
  }
  uint32_t background() const { return readU32(bytes_ + TableBlock::kBackground); }
  uint8_t verticalAlign() const { return readU8(bytes_ + TableBlock::kVerticalAlign); }
  // Colours are four bytes wide, so the stride is 4 here, not 2: the bottom colour is at 32 + 4 *
  // 3 = 44.
  uint32_t borderColor(std::size_t side) const {
    return readU32(bytes_ + TableBlock::kBorderColors + 4 * side);
  }
  uint32_t flags() const { return readU32(bytes_ + TableBlock::kFlags); }

  // Stores the value only; the matching bit in flags has to be set separately through setFlags.
  void setBorderWidth(std::size_t side, uint16_t v) const requires kWritable {
    writeU16(bytes_ + TableBlock::kBorderWidths + 2 * side, v);
  }
  void setPadding(std::size_t side, uint16_t v) const requires kWritable {
    writeU16(bytes_ + TableBlock::kPaddings + 2 * side, v);
  }
  void setBackground(uint32_t v) const requires kWritable {
    writeU32(bytes_ + TableBlock::kBackground, v);
  }
  void setVerticalAlign(uint8_t v) const requires kWritable {
    writeU8(bytes_ + TableBlock::kVerticalAlign, v);
  }
  void setBorderColor(std::size_t side, uint32_t v) const requires kWritable {
    writeU32(bytes_ + TableBlock::kBorderColors + 4 * side, v);
  }
  // Replaces the whole word, so adding one bit means passing flags() | bit.
  void setFlags(uint32_t v) const requires kWritable { writeU32(bytes_ + TableBlock::kFlags, v); }

 private:
  Byte* bytes_;
};

using TableBlockView = BasicTableBlockView<uint8_t>;
using ConstTableBlockView = BasicTableBlockView<const uint8_t>;

}  // namespace cssfilter
