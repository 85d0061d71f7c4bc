/*
 * Turns a CSS value text into a number with a unit, and such a pair into whole twips (1440 to the
 * inch). parseLength cuts out the first run of number characters and takes all that follows as the
 * unit; a text without such characters can only be a font-size keyword. A keyword leaves the
 * number at 0.0, and its size step comes from fontSizeStep instead. The conversions to int32_t end
 * in truncateToInt, which settles what an out-of-range result becomes.
 */
#include "model/length.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "model/text.h"

namespace cssfilter {

namespace {

struct UnitName {
  std::string_view text;
  LengthUnit unit;
};

// Compared in this order; the unit text must match as a whole.
constexpr UnitName kUnitNames[] = {
    {"pt", LengthUnit::Pt}, {"px", LengthUnit::Px},     {"cm", LengthUnit::Cm},
    {"mm", LengthUnit::Mm}, {"pc", LengthUnit::Pc},     {"in", LengthUnit::In},
    {"em", LengthUnit::Em}, {"%", LengthUnit::Percent},
};

LengthUnit unitFromText(std::string_view unitText) {
  for (const UnitName& name : kUnitNames) {
    if (equalsLowerCase(unitText, name.text)) return name.unit;
  }
  return LengthUnit::None;
}

// The longest prefix of `text` (an optional '-' followed by digits and full
// stops) that forms a decimal number, as atof reads it in the "C" locale, but
// independent of the process locale. No prefix gives 0.0.
double decimalPrefixValue(std::string_view text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const std::from_chars_result parsed =
      std::from_chars(first, last, value, std::chars_format::fixed);
  // Parsing stops at the first character that does not fit, so "1.2.3" gives 1.2; a lone "." holds
  // no number and gives 0.0 below.
  if (parsed.ec == std::errc()) return value;
  if (parsed.ec != std::errc::result_out_of_range) return 0.0;
  // Too large or too small for a double: atof gives infinity or 0.
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  // The first character other than '0' tells the cases apart: a digit, as in a 1 with 400 zeros
  // after it, means too large; the full stop, as in "0." with 400 zeros and a 1, means too small.
  const size_t firstNonZero = digits.find_first_not_of('0');
  const bool large = firstNonZero != std::string_view::npos && digits[firstNonZero] != '.';
  const double magnitude = large ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

// Position 0..6 in fontSizeKeywords of a text in any case, or -1.
int fontSizeKeywordIndex(std::string_view text) {
  for (int i = 0; i < 7; ++i) {
    if (equalsLowerCase(text, fontSizeKeywords[i])) return i;
  }
  return -1;
}

}  // namespace

int32_t truncateToInt(double x) {
  // The bounds are exclusive because truncation comes after the test: -2147483648.9 still gives
  // -2147483648. NaN fails both comparisons, so the negated test catches it too.
  if (!(x > -2147483649.0 && x < 2147483648.0)) return kOutOfRangeInt;
  return static_cast<int32_t>(x);
}

LengthValue parseLength(std::string_view text) {
  LengthValue result;
  if (text.empty()) return result;
  size_t start = 0;
  while (start < text.size() && !isNumberChar(text[start])) ++start;
  if (start == text.size()) {
    if (fontSizeKeywordIndex(text) >= 0) {
      result.unit = LengthUnit::FontSizeKeyword;
      result.keyword = text;
    }
    return result;
  }
  size_t end = start;
  while (end < text.size() && isNumberChar(text[end])) ++end;
  // Only a '-' directly before the number counts; other leading text is skipped. "-1.5em" has
  // start 1, end 4 and numberStart 0, giving -1.5 and Em. In "12 px" the unit text is " px", which
  // matches no name, so the unit is None.
  const size_t numberStart = (start > 0 && text[start - 1] == '-') ? start - 1 : start;

  result.unit = unitFromText(text.substr(end));
  result.number = decimalPrefixValue(text.substr(numberStart, end - numberStart));
  return result;
}

int32_t toTwips(double number, LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Pt: return truncateToInt(number * 20.0);
    case LengthUnit::Px: return truncateToInt(number * 1440.0 / 96.0);
    // The fraction is cut off, not rounded: 1 cm is 566.9 twips and gives 566.
    case LengthUnit::Cm: return truncateToInt(number * 144000.0 / 254.0);
    case LengthUnit::Mm: return truncateToInt(number * 14400.0 / 254.0);
    case LengthUnit::Pc: return truncateToInt(number * 240.0);
    case LengthUnit::In: return truncateToInt(number * 365760.0 / 254.0);
    // Here the number is an exponent: step 0 gives -220, step 1 gives -264 and step -1 gives -183.
    // The negative sign sets these results apart from those of positive lengths.
    case LengthUnit::FontSizeKeyword: return truncateToInt(std::pow(1.2, number) * -220.0);
    case LengthUnit::None:
    case LengthUnit::Em:
    case LengthUnit::Percent: break;
  }
  return 0;
}

int32_t toTwips(double number, int unit) {
  if (unit < static_cast<int>(LengthUnit::None) ||
      unit > static_cast<int>(LengthUnit::FontSizeKeyword)) {
    return 0;
  }
  return toTwips(number, static_cast<LengthUnit>(unit));
}

int16_t fontSizeStep(std::string_view keyword) {
  const int index = fontSizeKeywordIndex(keyword);
  // "medium" is at index 3 and gives 0, the same as a text that is no keyword.
  return static_cast<int16_t>(index >= 0 ? index - 3 : 0);
}

int32_t roundToInt(double x) { return truncateToInt(x > 0.0 ? x + 0.5 : x - 0.5); }

double twipsToUnits(int32_t twips, double unitsPerInch) {
  return static_cast<double>(twips) * unitsPerInch / 1440.0;
}

}  // namespace cssfilter
