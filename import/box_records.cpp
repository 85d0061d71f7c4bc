// Attribute records of properties that the style record has no field for:
// box sizes and offsets, position, float, page breaks, z-index, opacity and
// direction.
#include "format/attribute_record.h"
#include "import/import_values.h"
#include "import/importer.h"
#include "model/length.h"
#include "model/properties.h"

namespace cssfilter {
namespace {

constexpr KeywordValue kPositionValues[] = {
    {kValStatic, AttributeValue::Static},
    {kValRelative, AttributeValue::Relative},
    {kValAbsolute, AttributeValue::Absolute},
    {kValFixed, AttributeValue::Fixed},
};

// Left is 34 and right 33.
constexpr KeywordValue kFloatValues[] = {
    {kValLeft, AttributeValue::Left},
    {kValRight, AttributeValue::Right},
};

constexpr KeywordValue kPageBreakValues[] = {
    {kValLeft, AttributeValue::Left},     {kValRight, AttributeValue::Right},
    {kValAlways, AttributeValue::Always}, {kValAvoid, AttributeValue::Avoid},
    {kValAuto, AttributeValue::Auto},
};

constexpr KeywordValue kDirectionValues[] = {
    {kValLtr, AttributeValue::Ltr},
    {kValRtl, AttributeValue::Rtl},
};

}  // namespace

void CssImporter::writeLengthMeasure(int16_t propertyId, uint32_t attributeId) {
  const std::string_view value = valueText(propertyId);
  if (value.empty()) return;
  const LengthValue length = parseLength(value);
  int32_t number;
  uint32_t unit;
  if (isAbsoluteUnit(length.unit)) {
    number = toTwips(length.number, length.unit);
    unit = MeasureUnit::Twips;
  } else if (length.unit == LengthUnit::Em) {
    number = truncateToInt(length.number * 100);
    unit = MeasureUnit::EmHundredths;
  } else if (length.unit == LengthUnit::Percent) {
    number = truncateToInt(length.number);
    unit = MeasureUnit::Percent;
  } else {
    return;  // "auto" and every other keyword
  }
  if (number < 0) return;
  writeMeasure(number, attributeId, unit);
}

void CssImporter::writeKeywordRecord(int16_t propertyId, uint32_t attributeId,
                                     std::span<const KeywordValue> table) {
  const int32_t keyword = valueKeyword(propertyId);
  for (const KeywordValue& entry : table) {
    if (entry.keyword == keyword) {
      appendEnumerated(attributeId, entry.value);
      return;
    }
  }
}

void CssImporter::writeWidth() { writeLengthMeasure(kPropWidth, AttributeId::Width); }

void CssImporter::writeHeight() {
  // min-height stands in only when the style has no height at all.
  const int16_t property = valueText(kPropHeight).empty() ? kPropMinHeight : kPropHeight;
  writeLengthMeasure(property, AttributeId::Height);
}

void CssImporter::writeOffsets() {
  writeLengthMeasure(kPropTop, AttributeId::Top);
  writeLengthMeasure(kPropRight, AttributeId::Right);
  writeLengthMeasure(kPropBottom, AttributeId::Bottom);
  writeLengthMeasure(kPropLeft, AttributeId::Left);
}

void CssImporter::writePosition() {
  writeKeywordRecord(kPropPosition, AttributeId::Position, kPositionValues);
}

void CssImporter::writeFloat() { writeKeywordRecord(kPropFloat, AttributeId::Float, kFloatValues); }

void CssImporter::writePageBreaks() {
  writeKeywordRecord(kPropPageBreakBefore, AttributeId::PageBreakBefore, kPageBreakValues);
  writeKeywordRecord(kPropPageBreakAfter, AttributeId::PageBreakAfter, kPageBreakValues);
}

void CssImporter::writeMisc() {
  writeZIndex();
  writeOpacity();
  writeDirection();
}

void CssImporter::writeZIndex() {
  const std::string_view value = valueText(kPropZIndex);
  if (value.empty()) return;
  writeMeasure(readInteger(value), AttributeId::ZIndex, MeasureUnit::Number);
}

void CssImporter::writeOpacity() {
  const std::string_view value = valueText(kPropOpacity);
  if (value.empty()) return;
  appendByteValue(AttributeId::Opacity, fractionToByte(value));
}

void CssImporter::writeDirection() {
  writeKeywordRecord(kPropDirection, AttributeId::Direction, kDirectionValues);
}

}  // namespace cssfilter
