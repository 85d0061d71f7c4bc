// format/: the host's byte formats, as layouts by offset and small views over
// the bytes: the import's result block (style list header, style records,
// attribute records, table blocks), the export's style-table block and the
// little-endian accessors (bytes.h) through which all of them are read and
// written. Shared by the import, the export, the host and the tests; it
// includes only the standard library and its own headers.
//
// The host's style record: a packed, little-endian layout of a 274-byte fixed
// part, the UTF-16 style name and (in records the import writes) attribute
// records. The import writes records in this layout and the export reads them.
//
// Every field is read and written through byte accessors by offset and width,
// never through a struct laid over the bytes: several fields sit at odd
// offsets, and the code must not depend on the machine's alignment or byte
// order. The views do no bounds checking of their own: whoever makes a view
// guarantees that the fixed part (and, for name access, the name) lies inside
// its buffer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "format/bytes.h"

namespace cssfilter {

// ---------------------------------------------------------------------------
// Enumerations and flag sets of the record's fields.

// styleKind (uint16 at offset 4); 0 means no kind.
struct StyleKind {
  static constexpr uint16_t None = 0;
  static constexpr uint16_t Paragraph = 1;
  static constexpr uint16_t Character = 2;
};

// fontWeight; 0 means unset.
struct FontWeight {
  static constexpr uint16_t Normal = 400;
  static constexpr uint16_t Bold = 700;
};

// underline; the export tests Double as a bit.
struct Underline {
  static constexpr uint8_t None = 0;
  static constexpr uint8_t Single = 1;
  static constexpr uint8_t Double = 2;
};

// charFlags: which character fields are set.
struct CharAttributeFlags {
  static constexpr uint32_t FaceName = 0x1;  // faceName and faceNameWide
  static constexpr uint32_t FontHeight = 0x2;
  static constexpr uint32_t FontWeight = 0x4;
  static constexpr uint32_t Italic = 0x8;
  static constexpr uint32_t Underline = 0x10;
  static constexpr uint32_t Strikeout = 0x20;
  static constexpr uint32_t Baseline = 0x40;
  static constexpr uint32_t TextColor = 0x80;
  static constexpr uint32_t TextBackground = 0x100;
  static constexpr uint32_t Caps = 0x800;
  static constexpr uint32_t LetterSpacing = 0x1000;
};

// paraFlags: which paragraph fields are set (written by the import only).
struct ParaAttributeFlags {
  static constexpr uint32_t Alignment = 0x1;  // paragraphFormat bits 14 and 15
  static constexpr uint32_t LeftIndent = 0x2;
  static constexpr uint32_t RightIndent = 0x4;
  static constexpr uint32_t FirstLineIndent = 0x8;
  static constexpr uint32_t SpaceBefore = 0x10;
  static constexpr uint32_t SpaceAfter = 0x20;
  static constexpr uint32_t LineSpacing = 0x40;
  static constexpr uint32_t Frame = 0x80;
  static constexpr uint32_t FrameLineWidth = 0x100;
  static constexpr uint32_t FrameDistance = 0x200;
  static constexpr uint32_t List = 0x800;
  static constexpr uint32_t ListSettingA = 0x1000;
  static constexpr uint32_t ListSettingC = 0x2000;
  static constexpr uint32_t ListSettingE = 0x4000;
  static constexpr uint32_t ListSettingF = 0x8000;
  static constexpr uint32_t BulletChar = 0x10000;
  static constexpr uint32_t ListSettingG = 0x20000;
  static constexpr uint32_t ListSettingB = 0x40000;
  static constexpr uint32_t ListSettingD = 0x80000;
  static constexpr uint32_t BreakControl = 0x100000;  // paragraphFormat bits 0 to 7
  static constexpr uint32_t FrameColor = 0x200000;
};

// paragraphFormat: alignment in bits 14 and 15, keep, break and widow bits below.
struct ParagraphFormatBits {
  static constexpr uint16_t KeepLinesTogether = 0x0001;
  static constexpr uint16_t KeepWithNext = 0x0008;
  static constexpr uint16_t PageBreakBefore = 0x0010;
  static constexpr uint16_t WidowControl2 = 0x0020;
  static constexpr uint16_t WidowControl3 = 0x0040;
  static constexpr uint16_t WidowControl4 = 0x0080;
  static constexpr uint16_t BreakMask = 0x00FF;  // the keep, break and widow bits
  static constexpr uint16_t AlignMask = 0xC000;
  static constexpr unsigned AlignShift = 14;  // AlignMask's lowest bit
  static constexpr uint16_t AlignLeft = 0x0000;
  static constexpr uint16_t AlignRight = 0x4000;
  static constexpr uint16_t AlignCenter = 0x8000;
  static constexpr uint16_t AlignJustify = 0xC000;
};

// frameFlags. The sides go left 1, right 2, top 4, bottom 8.
struct FrameFlags {
  static constexpr uint16_t Left = 0x0001;
  static constexpr uint16_t Right = 0x0002;
  static constexpr uint16_t Top = 0x0004;
  static constexpr uint16_t Bottom = 0x0008;
  static constexpr uint16_t SideMask = 0x000F;
  static constexpr uint16_t Single = 0x0020;
  static constexpr uint16_t Double = 0x0040;
  static constexpr uint16_t ColorsValid = 0x0200;  // frameColor and paragraphBackground valid
};

// capsMode: one of bits 4 to 6; the other bits belong to the host.
struct CapsMode {
  static constexpr uint8_t All = 0x10;
  static constexpr uint8_t Small = 0x20;
  static constexpr uint8_t Petite = 0x40;
  static constexpr uint8_t Mask = 0x70;
};

// listType; 0 means unset.
struct ListType {
  static constexpr uint16_t Unset = 0;
  static constexpr uint16_t None = 1;
  static constexpr uint16_t Bullet = 2;
  static constexpr uint16_t Decimal = 3;
  static constexpr uint16_t LowerAlpha = 4;
  static constexpr uint16_t UpperAlpha = 5;
  static constexpr uint16_t UpperRoman = 6;
  static constexpr uint16_t LowerRoman = 7;
};

// Bullet characters that the import writes.
inline constexpr uint16_t BulletDisc = 0x2022;
inline constexpr uint16_t BulletCircle = 0x25E6;
inline constexpr uint16_t BulletSquare = 0x25AA;

// lineSpacing: with this bit the low 15 bits are an exact distance in twips,
// without it the value is a percentage of single spacing.
inline constexpr uint16_t LineSpacingExact = 0x8000;
inline constexpr uint16_t LineSpacingSingle = 100;

// Colour values that stand for the absence of a colour.
inline constexpr uint32_t TextColorNone = 0x40000000u;      // textColor
inline constexpr uint32_t BackgroundNone = 0x50000000u;     // textBackground, paragraphBackground
inline constexpr uint32_t BackgroundCleared = 0x80000000u;  // textBackground, reset by the export

// ---------------------------------------------------------------------------
// Layout: sizes and field offsets from the start of the record.

struct StyleRecord {
  static constexpr std::size_t kFixedPartSize = 274;
  static constexpr std::size_t kFaceNameSize = 32;      // bytes of faceName
  static constexpr std::size_t kFaceNameWideSize = 64;  // bytes of faceNameWide (32 units)

  static constexpr std::size_t kRecordSize = 0;             // uint32
  static constexpr std::size_t kStyleKind = 4;              // uint16
  static constexpr std::size_t kParentIndex = 8;            // int16
  static constexpr std::size_t kFontHeight = 10;            // int16, twips, negative
  static constexpr std::size_t kFontWeight = 18;            // uint16
  static constexpr std::size_t kItalic = 20;                // uint8
  static constexpr std::size_t kUnderline = 21;             // uint8
  static constexpr std::size_t kStrikeout = 22;             // uint8
  static constexpr std::size_t kFaceName = 28;              // char[32]
  static constexpr std::size_t kFaceNameWide = 76;          // UTF-16[32]
  static constexpr std::size_t kBaselineOffset = 140;       // int16
  static constexpr std::size_t kTextColor = 142;            // uint32 colour
  static constexpr std::size_t kTextBackground = 146;       // uint32 colour
  static constexpr std::size_t kParagraphFormat = 150;      // uint16
  static constexpr std::size_t kLeftIndent = 152;           // int16
  static constexpr std::size_t kRightIndent = 154;          // int16
  static constexpr std::size_t kFirstLineIndent = 156;      // int16
  static constexpr std::size_t kSpaceBefore = 158;          // int16
  static constexpr std::size_t kSpaceAfter = 160;           // int16
  static constexpr std::size_t kLineSpacing = 162;          // uint16
  static constexpr std::size_t kFrameFlags = 164;           // uint16
  static constexpr std::size_t kFrameLineWidth = 166;       // uint16
  static constexpr std::size_t kFrameDistance = 168;        // uint16
  static constexpr std::size_t kListType = 212;             // uint16
  static constexpr std::size_t kListSettingA = 214;         // uint16
  static constexpr std::size_t kListSettingB = 216;         // uint8
  static constexpr std::size_t kListSettingC = 217;         // uint16 (odd offset)
  static constexpr std::size_t kListSettingD = 219;         // uint16 (odd offset)
  static constexpr std::size_t kListSettingE = 221;         // uint16 (odd offset)
  static constexpr std::size_t kListSettingF = 223;         // uint16 (odd offset)
  static constexpr std::size_t kListSettingG = 226;         // int16
  static constexpr std::size_t kBulletChar = 232;           // uint16
  static constexpr std::size_t kFrameColor = 236;           // uint32 colour
  static constexpr std::size_t kParagraphBackground = 240;  // uint32 colour
  static constexpr std::size_t kNameSize = 246;             // uint16
  static constexpr std::size_t kCharFlags = 248;            // uint32
  static constexpr std::size_t kParaFlags = 252;            // uint32
  static constexpr std::size_t kCapsMode = 259;             // uint8 (odd offset)
  static constexpr std::size_t kLetterSpacing = 272;        // int16
  static constexpr std::size_t kName = 274;                 // UTF-16, nameSize bytes
};

// ---------------------------------------------------------------------------
// A view of one record's bytes. BasicStyleRecordView<const uint8_t> only
// reads; BasicStyleRecordView<uint8_t> also writes.

template <class Byte>
class BasicStyleRecordView {
  static_assert(std::is_same_v<std::remove_const_t<Byte>, uint8_t>);
  static constexpr bool kWritable = !std::is_const_v<Byte>;

 public:
  explicit BasicStyleRecordView(Byte* bytes) : bytes_(bytes) {}
  // A writable view can be read through a read-only one.
  template <class Other>
  requires(std::is_const_v<Byte> && !std::is_const_v<Other>)
      BasicStyleRecordView(BasicStyleRecordView<Other> other)
      : bytes_(other.bytes()) {}

  Byte* bytes() const { return bytes_; }

#define CSSFILTER_RECORD_FIELD(getter, setter, type, read, write, offset)               \
  type getter() const { return static_cast<type>(read(bytes_ + StyleRecord::offset)); } \
  void setter(type value) const requires kWritable { write(bytes_ + StyleRecord::offset, value); }

  CSSFILTER_RECORD_FIELD(recordSize, setRecordSize, uint32_t, readU32, writeU32, kRecordSize)
  CSSFILTER_RECORD_FIELD(styleKind, setStyleKind, uint16_t, readU16, writeU16, kStyleKind)
  CSSFILTER_RECORD_FIELD(parentIndex, setParentIndex, int16_t, readI16, writeI16, kParentIndex)
  CSSFILTER_RECORD_FIELD(fontHeight, setFontHeight, int16_t, readI16, writeI16, kFontHeight)
  CSSFILTER_RECORD_FIELD(fontWeight, setFontWeight, uint16_t, readU16, writeU16, kFontWeight)
  CSSFILTER_RECORD_FIELD(italic, setItalic, uint8_t, readU8, writeU8, kItalic)
  CSSFILTER_RECORD_FIELD(underline, setUnderline, uint8_t, readU8, writeU8, kUnderline)
  CSSFILTER_RECORD_FIELD(strikeout, setStrikeout, uint8_t, readU8, writeU8, kStrikeout)
  CSSFILTER_RECORD_FIELD(baselineOffset, setBaselineOffset, int16_t, readI16, writeI16,
                         kBaselineOffset)
  CSSFILTER_RECORD_FIELD(textColor, setTextColor, uint32_t, readU32, writeU32, kTextColor)
  CSSFILTER_RECORD_FIELD(textBackground, setTextBackground, uint32_t, readU32, writeU32,
                         kTextBackground)
  CSSFILTER_RECORD_FIELD(paragraphFormat, setParagraphFormat, uint16_t, readU16, writeU16,
                         kParagraphFormat)
  CSSFILTER_RECORD_FIELD(leftIndent, setLeftIndent, int16_t, readI16, writeI16, kLeftIndent)
  CSSFILTER_RECORD_FIELD(rightIndent, setRightIndent, int16_t, readI16, writeI16, kRightIndent)
  CSSFILTER_RECORD_FIELD(firstLineIndent, setFirstLineIndent, int16_t, readI16, writeI16,
                         kFirstLineIndent)
  CSSFILTER_RECORD_FIELD(spaceBefore, setSpaceBefore, int16_t, readI16, writeI16, kSpaceBefore)
  CSSFILTER_RECORD_FIELD(spaceAfter, setSpaceAfter, int16_t, readI16, writeI16, kSpaceAfter)
  CSSFILTER_RECORD_FIELD(lineSpacing, setLineSpacing, uint16_t, readU16, writeU16, kLineSpacing)
  CSSFILTER_RECORD_FIELD(frameFlags, setFrameFlags, uint16_t, readU16, writeU16, kFrameFlags)
  CSSFILTER_RECORD_FIELD(frameLineWidth, setFrameLineWidth, uint16_t, readU16, writeU16,
                         kFrameLineWidth)
  CSSFILTER_RECORD_FIELD(frameDistance, setFrameDistance, uint16_t, readU16, writeU16,
                         kFrameDistance)
  CSSFILTER_RECORD_FIELD(listType, setListType, uint16_t, readU16, writeU16, kListType)
  CSSFILTER_RECORD_FIELD(listSettingA, setListSettingA, uint16_t, readU16, writeU16, kListSettingA)
  CSSFILTER_RECORD_FIELD(listSettingB, setListSettingB, uint8_t, readU8, writeU8, kListSettingB)
  CSSFILTER_RECORD_FIELD(listSettingC, setListSettingC, uint16_t, readU16, writeU16, kListSettingC)
  CSSFILTER_RECORD_FIELD(listSettingD, setListSettingD, uint16_t, readU16, writeU16, kListSettingD)
  CSSFILTER_RECORD_FIELD(listSettingE, setListSettingE, uint16_t, readU16, writeU16, kListSettingE)
  CSSFILTER_RECORD_FIELD(listSettingF, setListSettingF, uint16_t, readU16, writeU16, kListSettingF)
  CSSFILTER_RECORD_FIELD(listSettingG, setListSettingG, int16_t, readI16, writeI16, kListSettingG)
  CSSFILTER_RECORD_FIELD(bulletChar, setBulletChar, uint16_t, readU16, writeU16, kBulletChar)
  CSSFILTER_RECORD_FIELD(frameColor, setFrameColor, uint32_t, readU32, writeU32, kFrameColor)
  CSSFILTER_RECORD_FIELD(paragraphBackground, setParagraphBackground, uint32_t, readU32, writeU32,
                         kParagraphBackground)
  CSSFILTER_RECORD_FIELD(nameSize, setNameSize, uint16_t, readU16, writeU16, kNameSize)
  CSSFILTER_RECORD_FIELD(charFlags, setCharFlags, uint32_t, readU32, writeU32, kCharFlags)
  CSSFILTER_RECORD_FIELD(paraFlags, setParaFlags, uint32_t, readU32, writeU32, kParaFlags)
  CSSFILTER_RECORD_FIELD(capsMode, setCapsMode, uint8_t, readU8, writeU8, kCapsMode)
  CSSFILTER_RECORD_FIELD(letterSpacing, setLetterSpacing, int16_t, readI16, writeI16,
                         kLetterSpacing)

#undef CSSFILTER_RECORD_FIELD

  // The 32 bytes of faceName (not necessarily zero-terminated).
  Byte* faceName() const { return bytes_ + StyleRecord::kFaceName; }
  Byte* faceNameWide() const { return bytes_ + StyleRecord::kFaceNameWide; }

  // faceName up to its terminating zero, at most its 32 bytes.
  std::string_view faceNameText() const {
    const char* p = reinterpret_cast<const char*>(faceName());
    const void* zero = std::memchr(p, 0, StyleRecord::kFaceNameSize);
    std::size_t n = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p)
                         : StyleRecord::kFaceNameSize;
    return std::string_view(p, n);
  }

  // Zero-fills faceName and copies at most 32 bytes of `name` into it (a
  // 32-byte name leaves no terminator).
  void setFaceName(std::string_view name) const requires kWritable {
    std::memset(faceName(), 0, StyleRecord::kFaceNameSize);
    std::memcpy(faceName(), name.data(), (std::min)(name.size(), StyleRecord::kFaceNameSize));
  }

  // Zero-fills faceNameWide and copies at most 32 code units of `name` into it.
  void setFaceNameWide(std::u16string_view name) const requires kWritable {
    std::memset(faceNameWide(), 0, StyleRecord::kFaceNameWideSize);
    const std::size_t units = (std::min)(name.size(), StyleRecord::kFaceNameWideSize / 2);
    for (std::size_t i = 0; i < units; ++i) writeU16(faceNameWide() + 2 * i, name[i]);
  }

  // Both face name fields zero-filled.
  void clearFaceNames() const requires kWritable {
    std::memset(faceName(), 0, StyleRecord::kFaceNameSize);
    std::memset(faceNameWide(), 0, StyleRecord::kFaceNameWideSize);
  }

  // The name's bytes start right after the fixed part.
  Byte* nameBytes() const { return bytes_ + StyleRecord::kName; }

  // The name's code unit `i` (the caller keeps i below nameSize() / 2).
  uint16_t nameUnit(std::size_t i) const { return readU16(nameBytes() + 2 * i); }

  // The name up to its terminating zero unit, at most nameSize() bytes, into
  // `out` (whose storage serves again).
  void readName(std::u16string& out) const {
    const std::size_t units = nameSize() / 2;
    out.resize(units);
    char16_t* name = out.data();
    std::size_t n = 0;
    for (const Byte* unit = nameBytes(); n < units; ++n, unit += 2) {
      const uint16_t value = readU16(unit);
      if (value == 0) break;
      name[n] = static_cast<char16_t>(value);
    }
    out.resize(n);
  }

  // Writes `name` and its terminating zero unit at offset 274 and sets
  // nameSize to 2 x (units + 1). The buffer must hold them.
  void setName(std::u16string_view name) const requires kWritable {
    for (std::size_t i = 0; i < name.size(); ++i) writeU16(nameBytes() + 2 * i, name[i]);
    writeU16(nameBytes() + 2 * name.size(), 0);
    setNameSize(static_cast<uint16_t>(2 * (name.size() + 1)));
  }

  // The content of a record that the import begins: the fixed part zeroed,
  // then the colour markers and FrameFlags::ColorsValid. nameSize and
  // recordSize are left to the writer.
  void setImportDefaults() const requires kWritable {
    std::memset(bytes_, 0, StyleRecord::kFixedPartSize);
    setTextColor(TextColorNone);
    setTextBackground(BackgroundNone);
    setFrameFlags(FrameFlags::ColorsValid);
    setFrameColor(0);
    setParagraphBackground(BackgroundNone);
  }

 private:
  Byte* bytes_;
};

using StyleRecordView = BasicStyleRecordView<uint8_t>;
using ConstStyleRecordView = BasicStyleRecordView<const uint8_t>;

}  // namespace cssfilter
