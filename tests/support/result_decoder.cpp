/*
 * Turns decoded filter results into text that tests can compare. dumpResult writes the record
 * count and then each record through dumpRecord, which prints the fixed part, the face names,
 * stray reserved bytes and finally the attributes. The fixed part is driven by the kFields table,
 * which serves both for printing the fields and for finding out which bytes are reserved. Fields
 * at their default value and reserved bytes that are zero are left out, so the text shows only
 * what is notable.
 */
#include "tests/support/result_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cssfilter::test {
namespace {

// Digits is a minimum width, filled with zeros: 0xE1FFFF with 8 digits gives 0x00E1FFFF. Larger
// values are not cut.
std::string hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
  return buf;
}

// Where a field lies in the fixed part and how to print it. With asHex set, isSigned has no
// effect.
struct FieldSpec {
  const char* name;
  std::size_t offset;
  int width;  // 1, 2 or 4 bytes
  bool isSigned;
  bool asHex;
};

// The order here is the order of the output. A byte that no entry covers counts as reserved, so a
// missing entry or too small a width makes non-zero data appear as reserved[n] lines.
constexpr FieldSpec kFields[] = {
    {"recordSize", StyleRecord::kRecordSize, 4, false, false},
    {"styleKind", StyleRecord::kStyleKind, 2, false, false},
    {"parentIndex", StyleRecord::kParentIndex, 2, true, false},
    {"fontHeight", StyleRecord::kFontHeight, 2, true, false},
    {"fontWeight", StyleRecord::kFontWeight, 2, false, false},
    {"italic", StyleRecord::kItalic, 1, false, false},
    {"underline", StyleRecord::kUnderline, 1, false, false},
    {"strikeout", StyleRecord::kStrikeout, 1, false, false},
    {"baselineOffset", StyleRecord::kBaselineOffset, 2, true, false},
    {"textColor", StyleRecord::kTextColor, 4, false, true},
    {"textBackground", StyleRecord::kTextBackground, 4, false, true},
    {"paragraphFormat", StyleRecord::kParagraphFormat, 2, false, true},
    {"leftIndent", StyleRecord::kLeftIndent, 2, true, false},
    {"rightIndent", StyleRecord::kRightIndent, 2, true, false},
    {"firstLineIndent", StyleRecord::kFirstLineIndent, 2, true, false},
    {"spaceBefore", StyleRecord::kSpaceBefore, 2, true, false},
    {"spaceAfter", StyleRecord::kSpaceAfter, 2, true, false},
    {"lineSpacing", StyleRecord::kLineSpacing, 2, false, true},
    {"frameFlags", StyleRecord::kFrameFlags, 2, false, true},
    {"frameLineWidth", StyleRecord::kFrameLineWidth, 2, false, false},
    {"frameDistance", StyleRecord::kFrameDistance, 2, false, false},
    {"listType", StyleRecord::kListType, 2, false, false},
    {"listSettingA", StyleRecord::kListSettingA, 2, false, false},
    {"listSettingB", StyleRecord::kListSettingB, 1, false, false},
    {"listSettingC", StyleRecord::kListSettingC, 2, false, false},
    {"listSettingD", StyleRecord::kListSettingD, 2, false, false},
    {"listSettingE", StyleRecord::kListSettingE, 2, false, false},
    {"listSettingF", StyleRecord::kListSettingF, 2, false, false},
    {"listSettingG", StyleRecord::kListSettingG, 2, true, false},
    {"bulletChar", StyleRecord::kBulletChar, 2, false, true},
    {"frameColor", StyleRecord::kFrameColor, 4, false, true},
    {"paragraphBackground", StyleRecord::kParagraphBackground, 4, false, true},
    {"nameSize", StyleRecord::kNameSize, 2, false, false},
    {"charFlags", StyleRecord::kCharFlags, 4, false, true},
    {"paraFlags", StyleRecord::kParaFlags, 4, false, true},
    {"capsMode", StyleRecord::kCapsMode, 1, false, true},
    {"letterSpacing", StyleRecord::kLetterSpacing, 2, true, false},
};

// Returns the raw bits without sign extension; fieldText applies the sign. Any width other than 1
// or 2 is read as 4 bytes.
uint32_t readField(const uint8_t* bytes, const FieldSpec& f) {
  switch (f.width) {
    case 1: return readU8(bytes + f.offset);
    case 2: return readU16(bytes + f.offset);
    default: return readU32(bytes + f.offset);
  }
}

std::string fieldText(uint32_t v, const FieldSpec& f) {
  if (f.asHex) return hex(v, f.width * 2);
  // The cast to the field's own width restores the sign: 0xFFFE in a 2-byte field becomes -2,
  // where a direct conversion would print 65534.
  if (f.isSigned) {
    if (f.width == 1) return std::to_string(static_cast<int8_t>(v));
    if (f.width == 2) return std::to_string(static_cast<int16_t>(v));
    return std::to_string(static_cast<int32_t>(v));
  }
  return std::to_string(v);
}

// The bytes that no named field covers.
std::vector<bool> reservedMap() {
  // Starts with every byte reserved and clears those that are accounted for. The two face names
  // are not in kFields, because they are printed as text, and so are cleared separately below.
  std::vector<bool> reserved(StyleRecord::kFixedPartSize, true);
  for (const FieldSpec& f : kFields) {
    for (int i = 0; i < f.width; ++i) reserved[f.offset + static_cast<std::size_t>(i)] = false;
  }
  for (std::size_t i = 0; i < StyleRecord::kFaceNameSize; ++i)
    reserved[StyleRecord::kFaceName + i] = false;
  for (std::size_t i = 0; i < StyleRecord::kFaceNameWideSize; ++i)
    reserved[StyleRecord::kFaceNameWide + i] = false;
  return reserved;
}

std::string escapeBytes(const uint8_t* p, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    // Quotes and backslashes are escaped too, as \x22 and \x5C, so a quote in the output always
    // ends the text and a backslash always starts an escape.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out;
}

// Reads the payload up to TableBlock::kSize, so the attribute must carry a whole block. dumpRecord
// calls this for TableDisplay attributes only.
std::string dumpTableBlock(const DecodedAttribute& a) {
  const ConstTableBlockView b = a.tableBlock();
  std::string out = "    block borders";
  for (std::size_t s = 0; s < 4; ++s) out += " " + std::to_string(b.borderWidth(s));
  out += " paddings";
  for (std::size_t s = 0; s < 4; ++s) out += " " + std::to_string(b.padding(s));
  out += " background " + hex(b.background(), 8);
  out += " valign " + std::to_string(b.verticalAlign());
  out += " colors";
  for (std::size_t s = 0; s < 4; ++s) out += " " + hex(b.borderColor(s), 8);
  out += " flags " + hex(b.flags(), 4);
  for (std::size_t i = 0; i < TableBlock::kSize; ++i) {
    // Bytes 21 to 31 and 48 to 79 belong to no value printed above; they are mentioned only when
    // they are not zero.
    const bool reserved = (i >= 21 && i < 32) || (i >= 48 && i < 80);
    if (reserved && a.payload[i] != 0)
      out += " reserved[" + std::to_string(i) + "] " + hex(a.payload[i], 2);
  }
  return out + "\n";
}

}  // namespace

// The record's bytes must hold at least the whole fixed part, as fields and reserved bytes are
// read by offset without a length check.
std::string dumpRecord(const DecodedRecord& record) {
  const ConstStyleRecordView fixed = record.fixed();
  const uint8_t* bytes = record.bytes.data();
  std::string out = "record \"" + toUtf8(record.name) + "\" kind " +
                    std::to_string(fixed.styleKind()) + " size " +
                    std::to_string(fixed.recordSize()) + " nameSize " +
                    std::to_string(fixed.nameSize()) + "\n";

  // The yardstick for the loop below. A field missing from the output therefore has its import
  // default, which need not be zero.
  uint8_t defaults[StyleRecord::kFixedPartSize];
  StyleRecordView(defaults).setImportDefaults();
  for (const FieldSpec& f : kFields) {
    if (f.offset == StyleRecord::kRecordSize || f.offset == StyleRecord::kStyleKind ||
        f.offset == StyleRecord::kNameSize)
      continue;  // on the record line
    const uint32_t v = readField(bytes, f);
    if (v != readField(defaults, f))
      out += "  " + std::string(f.name) + " " + fieldText(v, f) + "\n";
  }
  const uint8_t* face = fixed.faceName();
  if (std::any_of(face, face + StyleRecord::kFaceNameSize, [](uint8_t b) { return b != 0; })) {
    // Without a zero byte this is the end of the slot: length then equals the slot size, the name
    // is marked unterminated and the check for bytes after it covers an empty range.
    const uint8_t* zero = std::find(face, face + StyleRecord::kFaceNameSize, 0);
    const std::size_t length = static_cast<std::size_t>(zero - face);
    out += "  faceName \"" + escapeBytes(face, length) + "\"";
    if (length == StyleRecord::kFaceNameSize) out += " unterminated";
    // Leftovers behind the terminator are shown from the terminator on: a slot starting "Ab", 0,
    // "x" prints "Ab" then "\x00x", followed by the rest of the slot. A slot that starts with zero
    // but has data later prints an empty name first.
    if (std::any_of(zero, face + StyleRecord::kFaceNameSize, [](uint8_t b) { return b != 0; }))
      out += " then \"" + escapeBytes(zero, StyleRecord::kFaceNameSize - length) + "\"";
    out += "\n";
  }
  std::u16string wide;
  bool wideTerminated = false;
  // The slot size is in bytes and each unit takes two, hence the halving. Running through all
  // units without meeting a zero leaves wideTerminated false.
  for (std::size_t i = 0; i < StyleRecord::kFaceNameWideSize / 2; ++i) {
    const uint16_t unit = readU16(fixed.faceNameWide() + 2 * i);
    if (unit == 0) {
      wideTerminated = true;
      break;
    }
    wide.push_back(static_cast<char16_t>(unit));
  }
  if (!wide.empty())
    out +=
        "  faceNameWide \"" + toUtf8(wide) + "\"" + (wideTerminated ? "" : " unterminated") + "\n";
  const std::vector<bool> reserved = reservedMap();
  // Reserved bytes are measured against zero, not against the import defaults.
  for (std::size_t i = 0; i < StyleRecord::kFixedPartSize; ++i) {
    if (reserved[i] && bytes[i] != 0)
      out += "  reserved[" + std::to_string(i) + "] " + hex(bytes[i], 2) + "\n";
  }

  for (const DecodedAttribute& a : record.attributes) {
    out += "  " + attributeIdName(a.attributeId) + " " + attributeKindName(a.kind);
    switch (a.kind) {
      case AttributeKind::Enumerated:
      case AttributeKind::TableDisplay: out += " " + attributeValueName(a.value); break;
      case AttributeKind::Measure:
        out += " " + measureUnitName(a.value) + " " + std::to_string(a.measure());
        break;
      case AttributeKind::ByteValue:
        out += " " + std::to_string(a.byteValue());
        // The number itself comes from byteValue(), so the value member is expected to be 0 and is
        // printed only when it is not.
        if (a.value != 0) out += " value " + std::to_string(a.value);
        break;
      default: break;
    }
    // The payload type follows from the kind, so it is printed only when it deviates. TableDisplay
    // expects None although it carries a table block.
    const uint32_t expectedType = a.kind == AttributeKind::Measure     ? PayloadType::Int32
                                  : a.kind == AttributeKind::ByteValue ? PayloadType::UInt8
                                                                       : PayloadType::None;
    if (a.payloadType != expectedType) out += " payloadType " + std::to_string(a.payloadType);
    out += "\n";
    if (a.kind == AttributeKind::TableDisplay) out += dumpTableBlock(a);
  }
  return out;
}

std::string dumpResult(const DecodedResult& result) {
  // The count is the result's own figure, not the size of the list, so a difference between the
  // two shows up in the text.
  std::string out = "records " + std::to_string(result.recordCount) + "\n";
  for (const DecodedRecord& record : result.records) out += dumpRecord(record);
  return out;
}

}  // namespace cssfilter::test
