// Reduction of a style against its parent: fields equal to the parent's are
// reset in the export's own copy of the host's block.
#include <array>

#include "export/exporter.h"

namespace cssfilter {

namespace {

// One comparable field: the mask bit that selects it, its place and width in
// the record, and the value it is reset to.
struct ReducibleField {
  uint32_t maskBit;
  std::size_t offset;
  unsigned width;  // bytes: 1, 2 or 4
  uint32_t resetValue;
};

using R = StyleRecord;

// Character fields; each mask bit is also the field's CharAttributeFlags bit.
constexpr std::array<ReducibleField, 7> kCharFields{{
    {CharAttributeFlags::FontHeight, R::kFontHeight, 2, 0},
    {CharAttributeFlags::FontWeight, R::kFontWeight, 2, 0},
    {CharAttributeFlags::Italic, R::kItalic, 1, 0},
    {CharAttributeFlags::Underline, R::kUnderline, 1, 0},
    {CharAttributeFlags::Strikeout, R::kStrikeout, 1, 0},
    {CharAttributeFlags::TextColor, R::kTextColor, 4, 0},
    {CharAttributeFlags::TextBackground, R::kTextBackground, 4, BackgroundCleared},
}};

// Paragraph fields, named by ParaAttributeFlags bits (paraFlags is not touched).
using P = ParaAttributeFlags;
constexpr std::array<ReducibleField, 18> kParaFields{{
    {P::Alignment, R::kParagraphFormat, 2, 0},  // alignment and break bits together
    {P::LeftIndent, R::kLeftIndent, 2, 0},
    {P::RightIndent, R::kRightIndent, 2, 0},
    {P::FirstLineIndent, R::kFirstLineIndent, 2, 0},
    {P::SpaceBefore, R::kSpaceBefore, 2, 0},
    {P::SpaceAfter, R::kSpaceAfter, 2, 0},
    {P::LineSpacing, R::kLineSpacing, 2, 0},
    {P::Frame, R::kFrameFlags, 2, FrameFlags::ColorsValid},
    {P::FrameLineWidth, R::kFrameLineWidth, 2, 0},
    {P::FrameDistance, R::kFrameDistance, 2, 0},
    {P::List, R::kListType, 2, ListType::None},
    {P::ListSettingA, R::kListSettingA, 2, 0},
    {P::ListSettingC, R::kListSettingC, 2, 0},
    {P::ListSettingE, R::kListSettingE, 2, 0},
    {P::ListSettingF, R::kListSettingF, 2, 0},
    {P::BulletChar, R::kBulletChar, 2, 0},
    {P::ListSettingG, R::kListSettingG, 2, 0},
    {P::FrameColor, R::kFrameColor, 4, 0},
}};

template <std::size_t N>
constexpr uint32_t maskOf(const std::array<ReducibleField, N>& fields) {
  uint32_t mask = 0;
  for (const ReducibleField& f : fields) mask |= f.maskBit;
  return mask;
}

constexpr uint32_t kFontHeightMask = CharAttributeFlags::FontHeight;
// The character fields compared after the face names.
constexpr uint32_t kOtherCharMask = CharAttributeFlags::FontWeight | CharAttributeFlags::Italic |
                                    CharAttributeFlags::Underline | CharAttributeFlags::Strikeout |
                                    CharAttributeFlags::TextColor |
                                    CharAttributeFlags::TextBackground;
// Every paragraph field but the frame colour, which is never compared.
constexpr uint32_t kParaMask = maskOf(kParaFields) & ~ParaAttributeFlags::FrameColor;

uint32_t readField(const uint8_t* p, unsigned width) {
  switch (width) {
    case 1: return readU8(p);
    case 2: return readU16(p);
    default: return readU32(p);
  }
}

void writeField(uint8_t* p, unsigned width, uint32_t value) {
  switch (width) {
    case 1: writeU8(p, static_cast<uint8_t>(value)); break;
    case 2: writeU16(p, static_cast<uint16_t>(value)); break;
    default: writeU32(p, value); break;
  }
}

// Resets every masked field that equals the parent's; returns the bits reset.
template <std::size_t N>
uint32_t resetEqualFields(const std::array<ReducibleField, N>& fields, ConstStyleRecordView parent,
                          StyleRecordView record, uint32_t mask) {
  uint32_t reset = 0;
  for (const ReducibleField& f : fields) {
    if (!(mask & f.maskBit)) continue;
    if (readField(record.bytes() + f.offset, f.width) !=
        readField(parent.bytes() + f.offset, f.width))
      continue;
    writeField(record.bytes() + f.offset, f.width, f.resetValue);
    reset |= f.maskBit;
  }
  return reset;
}

}  // namespace

void clearEqualCharAttrs(ConstStyleRecordView parent, StyleRecordView record, uint32_t mask) {
  const uint32_t reset = resetEqualFields(kCharFields, parent, record, mask);
  record.setCharFlags(record.charFlags() & ~reset);
}

void clearEqualParaAttrs(ConstStyleRecordView parent, StyleRecordView record, uint32_t mask) {
  resetEqualFields(kParaFields, parent, record, mask);
}

void reduceToParent(StyleRecordView record, const std::vector<uint8_t*>& records) {
  if (!record.bytes()) return;
  const int parentIndex = record.parentIndex();
  // An index beyond the section's records names no parent.
  if (parentIndex <= 1 || static_cast<std::size_t>(parentIndex) > records.size()) return;
  const ConstStyleRecordView parent(records[static_cast<std::size_t>(parentIndex) - 1]);
  if (nameIs(parent, kBodyStyleName)) return;

  clearEqualCharAttrs(parent, record, kFontHeightMask);
  // Face names compare as texts within their 32-byte fields (case matters).
  if (record.faceNameText() == parent.faceNameText()) {
    record.clearFaceNames();
    record.setCharFlags(record.charFlags() & ~CharAttributeFlags::FaceName);
  }
  clearEqualCharAttrs(parent, record, kOtherCharMask);
  clearEqualParaAttrs(parent, record, kParaMask);
  if (record.lineSpacing() == LineSpacingSingle) record.setLineSpacing(0);
}

}  // namespace cssfilter
