// Paragraph attributes: alignment, keep and break bits, widow control, line
// spacing, first-line indent, the frame, margins, white-space and lists.
#include <algorithm>

#include "format/attribute_record.h"
#include "format/table_block.h"
#include "import/attribute_steps.h"
#include "import/import_values.h"
#include "model/declaration.h"
#include "model/length.h"
#include "model/properties.h"
#include "model/text.h"

namespace cssfilter {
namespace {

struct ListMapping {
  int32_t keyword;
  uint16_t listType;
  uint16_t bulletChar;  // 0 for numbered lists and "none"
};

// Keywords not listed are numbered lists of the decimal kind.
constexpr ListMapping kListMappings[] = {
    {kValNone, ListType::None, 0},
    {kValDisc, ListType::Bullet, BulletDisc},
    {kValCircle, ListType::Bullet, BulletCircle},
    {kValSquare, ListType::Bullet, BulletSquare},
    {kValLowerRoman, ListType::LowerRoman, 0},
    {kValUpperRoman, ListType::UpperRoman, 0},
    {kValLowerAlpha, ListType::LowerAlpha, 0},
    {kValLowerLatin, ListType::LowerAlpha, 0},
    {kValUpperAlpha, ListType::UpperAlpha, 0},
    {kValUpperLatin, ListType::UpperAlpha, 0},
};

constexpr KeywordValue kWhiteSpaceValues[] = {
    {kValNormal, AttributeValue::Normal},
    {kValPre, AttributeValue::Pre},
    {kValNowrap, AttributeValue::NoWrap},
};

// The alignment bits of a text-align keyword; -1 for none.
int32_t alignmentOf(int32_t keyword) {
  switch (keyword) {
    case kValLeft: return ParagraphFormatBits::AlignLeft;
    case kValRight: return ParagraphFormatBits::AlignRight;
    case kValCenter: return ParagraphFormatBits::AlignCenter;
    case kValJustify: return ParagraphFormatBits::AlignJustify;
    default: return -1;
  }
}

// The widow and orphan control bit of a line count.
uint16_t widowBits(int32_t lines) {
  if (lines >= 4) return ParagraphFormatBits::WidowControl4;
  if (lines == 3) return ParagraphFormatBits::WidowControl3;
  if (lines == 2) return ParagraphFormatBits::WidowControl2;
  return 0;
}

void addParaFlags(StyleRecordView fixed, uint32_t flags) {
  fixed.setParaFlags(fixed.paraFlags() | flags);
}

// The alignment, and the keep, break and widow bits: each part of the word
// is written keeping the other.
void applyParagraphFormat(StyleRecordView fixed, const CurrentStyle& style) {
  if (const int32_t alignment = alignmentOf(style.valueKeyword(kPropTextAlign)); alignment != -1) {
    fixed.setParagraphFormat(static_cast<uint16_t>(
        (fixed.paragraphFormat() & ~ParagraphFormatBits::AlignMask) | alignment));
    addParaFlags(fixed, ParaAttributeFlags::Alignment);
  }

  uint16_t breaks = 0;
  if (style.valueKeyword(kPropPageBreakInside) == kValAvoid)
    breaks |= ParagraphFormatBits::KeepLinesTogether;
  if (style.valueKeyword(kPropPageBreakAfter) == kValAvoid)
    breaks |= ParagraphFormatBits::KeepWithNext;
  if (style.valueKeyword(kPropPageBreakBefore) == kValAlways)
    breaks |= ParagraphFormatBits::PageBreakBefore;
  // Both properties count 2 lines when absent, their initial value.
  const std::string_view widows = style.valueText(kPropWidows);
  const std::string_view orphans = style.valueText(kPropOrphans);
  const int32_t w = widows.empty() ? 2 : readInteger(widows);
  const int32_t o = orphans.empty() ? 2 : readInteger(orphans);
  breaks |= widowBits(w > o ? w : o);
  if (breaks != 0) {
    fixed.setParagraphFormat(
        static_cast<uint16_t>((fixed.paragraphFormat() & ParagraphFormatBits::AlignMask) | breaks));
    addParaFlags(fixed, ParaAttributeFlags::BreakControl);
  }
}

// "normal" in any case, an exact distance in twips, or a percentage of
// single spacing (em as hundredths).
void applyLineSpacing(StyleRecordView fixed, const CurrentStyle& style) {
  const std::string_view lineHeight = style.valueText(kPropLineHeight);
  if (equalsLowerCase(lineHeight, "normal")) {
    fixed.setLineSpacing(LineSpacingSingle);
    addParaFlags(fixed, ParaAttributeFlags::LineSpacing);
  } else if (const auto m = measureOf(parseLength(lineHeight))) {
    fixed.setLineSpacing(m->isTwips() ? low16(static_cast<uint32_t>(m->number) | LineSpacingExact)
                                      : low16(m->number));
    addParaFlags(fixed, ParaAttributeFlags::LineSpacing);
  }
}

// The first-line indent in twips, or a relative indent record, also of 0.
void applyFirstLineIndent(RecordWriter& record, const CurrentStyle& style) {
  const auto m = measureOf(parseLength(style.valueText(kPropTextIndent)));
  if (!m) return;
  if (m->isTwips()) {
    record.fixed().setFirstLineIndent(low16Signed(m->number));
    addParaFlags(record.fixed(), ParaAttributeFlags::FirstLineIndent);
  } else {
    record.writeMeasure(m->number, AttributeId::TextIndentRelative, m->unit);
  }
}

// The frame: line width, sides and line kind, and colour of the borders.
void applyFrame(StyleRecordView fixed, const CurrentStyle& style) {
  BorderInfo borders;
  if (!readBorders(style, borders)) return;
  fixed.setFrameLineWidth(low16(borders.lineWidth));
  addParaFlags(fixed, ParaAttributeFlags::FrameLineWidth);
  if (borders.lineWidth != 0) {
    fixed.setFrameFlags(static_cast<uint16_t>(fixed.frameFlags() | borders.frameFlags));
    addParaFlags(fixed, ParaAttributeFlags::Frame);
  }
  if (borders.colorMask != 0) {
    fixed.setFrameColor(static_cast<uint32_t>(firstNonZero(borders.colors)));
    addParaFlags(fixed, ParaAttributeFlags::FrameColor);
  }
}

}  // namespace

void applyParagraph(RecordWriter& record, const CurrentStyle& style, bool tableLike) {
  applyParagraphFormat(record.fixed(), style);
  applyLineSpacing(record.fixed(), style);
  // A table-like style has its margin and box records from the table block.
  if (!tableLike) {
    applyFirstLineIndent(record, style);
    applyFrame(record.fixed(), style);
    writeBoxRecords(record, style);
  }
  writeFloat(record, style);
  writeKeywordRecord(record, style, kPropWhiteSpace, AttributeId::WhiteSpace, kWhiteSpaceValues);
}

void applyMargins(RecordWriter& record, const CurrentStyle& style) {
  // A later declaration of a side wins, whatever its unit; only lengths in
  // twips are written, held to the 16-bit fields.
  const SideDeclarations margins = style.lastPerSide(
      {kPropMarginLeft, kPropMarginTop, kPropMarginRight, kPropMarginBottom}, false);
  static constexpr uint32_t kMarginIds[4] = {AttributeId::MarginLeft, AttributeId::MarginTop,
                                             AttributeId::MarginRight, AttributeId::MarginBottom};
  static constexpr uint32_t kMarginFlags[4] = {
      ParaAttributeFlags::LeftIndent, ParaAttributeFlags::SpaceBefore,
      ParaAttributeFlags::RightIndent, ParaAttributeFlags::SpaceAfter};
  StyleRecordView fixed = record.fixed();
  for (std::size_t side = 0; side < 4; ++side) {
    if (margins[side] == nullptr) continue;
    const auto m = measureOf(parseLength(margins[side]->value()));
    if (!m || !m->isTwips()) continue;
    const int32_t v = std::clamp<int32_t>(m->number, -32768, 32767);
    record.writeMeasure(v, kMarginIds[side], MeasureUnit::Twips);
    const auto field = static_cast<int16_t>(v);
    switch (side) {
      case kSideLeft: fixed.setLeftIndent(field); break;
      case kSideTop: fixed.setSpaceBefore(field); break;
      case kSideRight: fixed.setRightIndent(field); break;
      default: fixed.setSpaceAfter(field); break;
    }
    addParaFlags(fixed, kMarginFlags[side]);
  }
}

void applyListStyle(RecordWriter& record, const CurrentStyle& style) {
  const int32_t keyword = style.valueKeyword(kPropListStyleType);
  if (keyword == kNoValueKeyword) return;

  ListMapping mapping{keyword, ListType::Decimal, 0};
  for (const ListMapping& m : kListMappings) {
    if (m.keyword == keyword) mapping = m;
  }

  StyleRecordView fixed = record.fixed();
  uint32_t flags = fixed.paraFlags();
  fixed.setListType(mapping.listType);
  flags |= ParaAttributeFlags::List;
  if (mapping.listType != ListType::None) {
    if (mapping.listType == ListType::Bullet) {
      fixed.setBulletChar(mapping.bulletChar);
      fixed.setListSettingG(-1);
      fixed.setListSettingF(0);
      flags |= ParaAttributeFlags::ListSettingF | ParaAttributeFlags::BulletChar |
               ParaAttributeFlags::ListSettingG;
    } else {
      fixed.setListSettingD(1);
      fixed.setListSettingA(1);
      fixed.setListSettingF(32);
      flags |= ParaAttributeFlags::ListSettingA | ParaAttributeFlags::ListSettingF |
               ParaAttributeFlags::ListSettingD;
    }
    fixed.setListSettingB(32);
    flags |= ParaAttributeFlags::ListSettingB;
  }
  fixed.setParaFlags(flags);
}

}  // namespace cssfilter
