/*
 * Turns value texts and parsed lengths into the numbers that the attribute steps store. Text
 * readers skip leading blanks, stop at the first character that does not fit, and give 0 when no
 * number is found, so callers needing to tell absence from zero must test the text first. The
 * functions keep no state between calls.
 */
#include "import/import_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "model/text.h"

namespace cssfilter {
namespace {

// What strtod gives for the number [p, end) that a double cannot hold:
// +-infinity for a large magnitude, +-0 for a small one.
double outOfRangeReal(const char* p, const char* end) {
  const bool negative = *p == '-';
  if (negative) ++p;
  while (p < end && *p == '0') ++p;
  long magnitude = 0;  // decimal position of the first significant digit
  if (p < end && isDigitChar(*p)) {
    while (p < end && isDigitChar(*p)) ++p, ++magnitude;
    if (p < end && *p == '.') ++p;
    while (p < end && isDigitChar(*p)) ++p;
  } else if (p < end && *p == '.') {
    ++p;
    while (p < end && *p == '0') ++p, --magnitude;
    while (p < end && isDigitChar(*p)) ++p;
  }
  long exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    for (; p < end && isDigitChar(*p); ++p)
      exponent = std::min(exponent * 10 + (*p - '0'), 100000L);
    if (negativeExponent) exponent = -exponent;
  }
  // The caller has already found the number unrepresentable, so the sign of the decimal position
  // settles which way: 1e400 gives 1 + 400 and infinity, 0.001e-400 gives -2 - 400 and zero.
  const double size = magnitude + exponent > 0 ? HUGE_VAL : 0.0;
  return negative ? -size : size;
}

}  // namespace

int32_t readInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpaceChar(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{1} << 31;
  for (; i < text.size() && isDigitChar(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at every digit keeps the next multiplication within 64 bits. The limit is 2^31, one
    // above the largest int32_t, so that -2147483648 stays reachable; the positive case is lowered
    // after the sign.
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

double readReal(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && isSpaceChar(*p)) ++p;
  // std::from_chars rejects a leading plus, so it is skipped here; without the second test "+-5"
  // would read as -5.
  if (p < end && *p == '+') {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) return 0.0;
  }
  double value = 0.0;
  const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec == std::errc::invalid_argument) return 0.0;
  // On this error value is left unmodified, and r.ptr marks the end of the matched number.
  if (r.ec == std::errc::result_out_of_range) return outOfRangeReal(p, r.ptr);
  return value;
}

std::optional<HostMeasure> measureOf(const LengthValue& length) {
  const bool zero = length.number == 0;
  switch (length.unit) {
    case LengthUnit::Pt:
    case LengthUnit::Px:
    case LengthUnit::Cm:
    case LengthUnit::Mm:
    case LengthUnit::Pc:
    case LengthUnit::In:
      return HostMeasure{MeasureUnit::Twips, toTwips(length.number, length.unit), zero};
    case LengthUnit::Em:
      return HostMeasure{MeasureUnit::EmHundredths, truncateToInt(length.number * 100), zero};
    case LengthUnit::Percent:
      return HostMeasure{MeasureUnit::Percent, truncateToInt(length.number), zero};
    default: return std::nullopt;
  }
}

uint8_t fractionToByte(std::string_view text) {
  double x = readReal(text);
  if (x > 0) {
    if (x > 1) x = 1;
  } else {
    x = 0;  // a NaN too
  }
  // For example, "0.5" gives 127.5 and so 128, while "1e400" reads as infinity, is cut to 1 and
  // gives 255.
  return static_cast<uint8_t>(roundToInt(x * 255));
}

}  // namespace cssfilter
