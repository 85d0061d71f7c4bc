// Paragraph attributes: alignment, keep and break bits, widow control, line
// spacing, first-line indent, the frame, margins, white-space and lists.
#include "format/attribute_record.h"
#include "format/table_block.h"
#include "import/import_values.h"
#include "import/importer.h"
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

}  // namespace

void CssImporter::applyParagraph() {
  StyleRecordView fixed = recordTemplate();
  uint32_t paraFlags = fixed.paraFlags();

  const int32_t alignment = alignmentOf(valueKeyword(kPropTextAlign));

  uint16_t breaks = 0;
  if (valueKeyword(kPropPageBreakInside) == kValAvoid)
    breaks |= ParagraphFormatBits::KeepLinesTogether;
  if (valueKeyword(kPropPageBreakAfter) == kValAvoid) breaks |= ParagraphFormatBits::KeepWithNext;
  if (valueKeyword(kPropPageBreakBefore) == kValAlways)
    breaks |= ParagraphFormatBits::PageBreakBefore;

  // Both properties count 2 lines when absent, their initial value.
  const std::string_view widows = valueText(kPropWidows);
  const std::string_view orphans = valueText(kPropOrphans);
  const int32_t w = widows.empty() ? 2 : readInteger(widows);
  const int32_t o = orphans.empty() ? 2 : readInteger(orphans);
  breaks |= widowBits(w > o ? w : o);

  if (alignment != -1) {
    fixed.setParagraphFormat(static_cast<uint16_t>((fixed.paragraphFormat() & 0x3FFF) | alignment));
    paraFlags |= ParaAttributeFlags::Alignment;
  }
  if (breaks != 0) {
    fixed.setParagraphFormat(static_cast<uint16_t>((fixed.paragraphFormat() & 0xC000) | breaks));
    paraFlags |= ParaAttributeFlags::BreakControl;
  }

  const std::string_view lineHeight = valueText(kPropLineHeight);
  if (!lineHeight.empty()) {
    std::string folded(lineHeight);
    toLower(folded);
    bool set = true;
    if (folded == "normal") {
      fixed.setLineSpacing(100);
    } else {
      const LengthValue length = parseLength(lineHeight);
      if (isAbsoluteUnit(length.unit)) {
        fixed.setLineSpacing(
            low16(static_cast<uint32_t>(toTwips(length.number, length.unit)) | LineSpacingExact));
      } else if (length.unit == LengthUnit::Em) {
        fixed.setLineSpacing(low16(truncateToInt(length.number * 100)));
      } else if (length.unit == LengthUnit::Percent) {
        fixed.setLineSpacing(low16(truncateToInt(length.number)));
      } else {
        set = false;
      }
    }
    if (set) paraFlags |= ParaAttributeFlags::LineSpacing;
  }
  fixed.setParaFlags(paraFlags);

  if (!tableLike) {
    const std::string_view indent = valueText(kPropTextIndent);
    if (!indent.empty()) {
      const LengthValue length = parseLength(indent);
      if (isAbsoluteUnit(length.unit)) {
        fixed.setFirstLineIndent(low16Signed(toTwips(length.number, length.unit)));
        fixed.setParaFlags(fixed.paraFlags() | ParaAttributeFlags::FirstLineIndent);
      } else if (length.unit == LengthUnit::Em) {
        writeMeasure(truncateToInt(length.number * 100), AttributeId::TextIndentRelative,
                     MeasureUnit::EmHundredths);
      } else if (length.unit == LengthUnit::Percent) {
        writeMeasure(truncateToInt(length.number), AttributeId::TextIndentRelative,
                     MeasureUnit::Percent);
      }
    }

    BorderInfo borders;
    if (readBorders(borders)) {
      uint32_t flags = fixed.paraFlags();
      fixed.setFrameLineWidth(low16(borders.lineWidth));
      flags |= ParaAttributeFlags::FrameLineWidth;
      if (borders.lineWidth != 0) {
        fixed.setFrameFlags(static_cast<uint16_t>(fixed.frameFlags() | borders.frameFlags));
        flags |= ParaAttributeFlags::Frame;
      }
      if (borders.colorMask != 0) {
        fixed.setFrameColor(static_cast<uint32_t>(firstNonZero(borders.colors)));
        flags |= ParaAttributeFlags::FrameColor;
      }
      fixed.setParaFlags(flags);
    }

    writeBoxRecords();
  }

  writeFloat();
  writeKeywordRecord(kPropWhiteSpace, AttributeId::WhiteSpace, kWhiteSpaceValues);
}

void CssImporter::writeBoxRecords() {
  applyMargins();
  writeWidth();
  writeHeight();
  writePosition();
  writeOffsets();
}

void CssImporter::applyMargins() {
  // A later declaration of a side wins, whatever its unit.
  const StyleEntries& entries = currentEntries();
  const SideDeclarations margins =
      lastPerSide(entries.ids, entries.declarations,
                  {kPropMarginLeft, kPropMarginTop, kPropMarginRight, kPropMarginBottom}, false);

  static constexpr uint32_t kMarginIds[4] = {AttributeId::MarginLeft, AttributeId::MarginTop,
                                             AttributeId::MarginRight, AttributeId::MarginBottom};
  static constexpr uint32_t kMarginFlags[4] = {
      ParaAttributeFlags::LeftIndent, ParaAttributeFlags::SpaceBefore,
      ParaAttributeFlags::RightIndent, ParaAttributeFlags::SpaceAfter};
  StyleRecordView fixed = recordTemplate();
  for (std::size_t side = 0; side < 4; ++side) {
    if (margins[side] == nullptr) continue;
    const LengthValue length = parseLength(margins[side]->value());
    if (!isAbsoluteUnit(length.unit)) continue;
    int32_t v = toTwips(length.number, length.unit);
    if (v < -32768) v = -32768;
    if (v > 32767) v = 32767;
    writeMeasure(v, kMarginIds[side], MeasureUnit::Twips);
    const int16_t field = static_cast<int16_t>(v);
    switch (side) {
      case kSideLeft: fixed.setLeftIndent(field); break;
      case kSideTop: fixed.setSpaceBefore(field); break;
      case kSideRight: fixed.setRightIndent(field); break;
      default: fixed.setSpaceAfter(field); break;
    }
    fixed.setParaFlags(fixed.paraFlags() | kMarginFlags[side]);
  }
}

void CssImporter::applyListStyle() {
  const int32_t keyword = valueKeyword(kPropListStyleType);
  if (keyword == -1) return;

  ListMapping mapping{keyword, ListType::Decimal, 0};
  for (const ListMapping& m : kListMappings) {
    if (m.keyword == keyword) mapping = m;
  }

  StyleRecordView fixed = recordTemplate();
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
