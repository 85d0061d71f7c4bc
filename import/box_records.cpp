// Attribute records of properties that the style record has no field for:
// box sizes and offsets, position, float, page breaks, z-index, opacity and
// direction.
#include "format/attribute_record.h"
#include "import/attribute_steps.h"
#include "import/import_values.h"
#include "model/length.h"
#include "model/properties.h"

namespace cssfilter {
namespace {

// Turns single style properties into attribute records appended to the current record. Keyword
// properties go through the tables here: writeKeywordRecord looks the style's keyword up and
// appends the mapped value. Lengths are parsed, measured and written with their own unit, while
// z-index and opacity are converted straight from their text. A property that yields nothing is
// skipped without a sign to the caller, and the order of the calls is the order in which the
// records are written.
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

// Shared by the before and after properties, so an entry added here takes effect for both.
constexpr KeywordValue kPageBreakValues[] = {
    {kValLeft, AttributeValue::Left},     {kValRight, AttributeValue::Right},
    {kValAlways, AttributeValue::Always}, {kValAvoid, AttributeValue::Avoid},
    {kValAuto, AttributeValue::Auto},
};

constexpr KeywordValue kDirectionValues[] = {
    {kValLtr, AttributeValue::Ltr},
    {kValRtl, AttributeValue::Rtl},
};

// A Measure record of the property's length (width, height, offsets);
// nothing for a length that is negative or has no measure ("auto" and every
// other keyword).
void writeLengthMeasure(RecordWriter& record, const CurrentStyle& style, int16_t propertyId,
                        uint32_t attributeId) {
  const auto m = measureOf(parseLength(style.valueText(propertyId)));
  // The sign test serves the offsets too, so a left of -10pt gives no record, whereas a measure of
  // 0 is written, unlike the zero lengths of the character attributes.
  if (m && m->number >= 0) record.writeMeasure(m->number, attributeId, m->unit);
}

void writeWidth(RecordWriter& record, const CurrentStyle& style) {
  writeLengthMeasure(record, style, kPropWidth, AttributeId::Width);
}

void writeHeight(RecordWriter& record, const CurrentStyle& style) {
  // min-height stands in only when the style has no height at all.
  const int16_t property = style.valueText(kPropHeight).empty() ? kPropMinHeight : kPropHeight;
  // A height of "auto" is not empty, so it keeps min-height out and then has no measure itself:
  // "auto" with a min-height of 40pt writes no record.
  writeLengthMeasure(record, style, property, AttributeId::Height);
}

// The order here is top, right, bottom, left, not the left-first order of SideValues.
void writeOffsets(RecordWriter& record, const CurrentStyle& style) {
  writeLengthMeasure(record, style, kPropTop, AttributeId::Top);
  writeLengthMeasure(record, style, kPropRight, AttributeId::Right);
  writeLengthMeasure(record, style, kPropBottom, AttributeId::Bottom);
  writeLengthMeasure(record, style, kPropLeft, AttributeId::Left);
}

void writePosition(RecordWriter& record, const CurrentStyle& style) {
  writeKeywordRecord(record, style, kPropPosition, AttributeId::Position, kPositionValues);
}

void writeZIndex(RecordWriter& record, const CurrentStyle& style) {
  const std::string_view value = style.valueText(kPropZIndex);
  // Unlike the lengths, the number has no sign test, so a negative z-index is written as well.
  if (!value.empty())
    record.writeMeasure(readInteger(value), AttributeId::ZIndex, MeasureUnit::Number);
}

void writeOpacity(RecordWriter& record, const CurrentStyle& style) {
  const std::string_view value = style.valueText(kPropOpacity);
  if (!value.empty()) record.appendByteValue(AttributeId::Opacity, fractionToByte(value));
}

void writeDirection(RecordWriter& record, const CurrentStyle& style) {
  writeKeywordRecord(record, style, kPropDirection, AttributeId::Direction, kDirectionValues);
}

}  // namespace

void writeKeywordRecord(RecordWriter& record, const CurrentStyle& style, int16_t propertyId,
                        uint32_t attributeId, std::span<const KeywordValue> table) {
  const int32_t keyword = style.valueKeyword(propertyId);
  // The first matching entry ends the search; a keyword outside the table leaves the record
  // untouched.
  for (const KeywordValue& entry : table) {
    if (entry.keyword == keyword) {
      record.appendEnumerated(attributeId, entry.value);
      return;
    }
  }
}

void writeBoxRecords(RecordWriter& record, const CurrentStyle& style) {
  applyMargins(record, style);
  writeWidth(record, style);
  writeHeight(record, style);
  writePosition(record, style);
  writeOffsets(record, style);
}

// "none" has no entry in the table, so it writes nothing, just like a missing float.
void writeFloat(RecordWriter& record, const CurrentStyle& style) {
  writeKeywordRecord(record, style, kPropFloat, AttributeId::Float, kFloatValues);
}

void writePageBreaks(RecordWriter& record, const CurrentStyle& style) {
  writeKeywordRecord(record, style, kPropPageBreakBefore, AttributeId::PageBreakBefore,
                     kPageBreakValues);
  writeKeywordRecord(record, style, kPropPageBreakAfter, AttributeId::PageBreakAfter,
                     kPageBreakValues);
}

// Each step decides alone whether it writes, so between zero and three records result.
void writeMisc(RecordWriter& record, const CurrentStyle& style) {
  writeZIndex(record, style);
  writeOpacity(record, style);
  writeDirection(record, style);
}

}  // namespace cssfilter
