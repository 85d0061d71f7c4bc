// Numeric readings of value texts shared by the import's attribute steps.
// They follow the "C" locale and never depend on the process's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "format/attribute_record.h"
#include "model/length.h"

namespace cssfilter {

// The low 16 bits of a value, for the record's 16-bit fields.
inline uint16_t low16(int64_t v) { return static_cast<uint16_t>(static_cast<uint64_t>(v)); }
inline int16_t low16Signed(int64_t v) { return static_cast<int16_t>(low16(v)); }

// Leading blanks, an optional sign, decimal digits up to the first other
// character; 0 without digits; held to the 32-bit range.
int32_t readInteger(std::string_view text);

// Leading blanks, then the longest decimal floating-point number; 0 when
// there is none.
double readReal(std::string_view text);

// A fraction text as a byte: limited to 0..1 (a NaN gives 0), times 255,
// rounded half away from zero.
uint8_t fractionToByte(std::string_view text);

// A length as the host measures it: twips for pt, px, cm, mm, pc and in,
// em as hundredths, a percentage as it is, the last two truncated toward
// zero.
struct HostMeasure {
  uint32_t unit;  // MeasureUnit::Twips, EmHundredths or Percent
  int32_t number;
  bool zero;  // the length's number is 0 (an em or a percentage may truncate to 0 without)

  bool isTwips() const { return unit == MeasureUnit::Twips; }
};

// The measure of `length`; none for a length without a unit or a font-size
// keyword.
std::optional<HostMeasure> measureOf(const LengthValue& length);

}  // namespace cssfilter
