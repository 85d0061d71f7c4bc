/*
 * Checks how a length text becomes a number with a unit, how that becomes a whole count of twips
 * (1440 to the inch), and how twips are scaled back to units at a given number per inch. The tests
 * run tables of inputs and expected results, mostly through one function at a time, though
 * parseLength output is also fed to toTwips. Results that do not fit an int32_t, and NaN, are
 * expected as INT32_MIN.
 */
#include "model/length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace cssfilter {
namespace {

struct ParseCase {
  std::string text;
  double number;
  LengthUnit unit;
  std::string keyword;
};

TEST(ParseLengthTest, ReadsNumberAndUnit) {
  // The number starts at the first digit or full stop, and a sign counts only directly before it:
  // abc-3px is -3, but "- 3px" is 3. The whole run of digits and stops is passed over though only
  // its valid start has a value, so 1.2.3cm reads 1.2 and leaves cm. What is left must be exactly
  // a unit, so "12pt;" and 1e3pt (left with e3pt) get None.
  const ParseCase cases[] = {
      {"12pt", 12.0, LengthUnit::Pt, ""},
      {"12PT", 12.0, LengthUnit::Pt, ""},
      {"-1.5em", -1.5, LengthUnit::Em, ""},
      {"+5pt", 5.0, LengthUnit::Pt, ""},
      {"abc-3px", -3.0, LengthUnit::Px, ""},
      {"- 3px", 3.0, LengthUnit::Px, ""},
      {"12", 12.0, LengthUnit::None, ""},
      {"0", 0.0, LengthUnit::None, ""},
      {"12 pt", 12.0, LengthUnit::None, ""},
      {"12pt;", 12.0, LengthUnit::None, ""},
      {"1e3pt", 1.0, LengthUnit::None, ""},
      {"1.2.3cm", 1.2, LengthUnit::Cm, ""},
      {".5in", 0.5, LengthUnit::In, ""},
      {"5.in", 5.0, LengthUnit::In, ""},
      {".mm", 0.0, LengthUnit::Mm, ""},
      {"-.pc", 0.0, LengthUnit::Pc, ""},
      {"50%", 50.0, LengthUnit::Percent, ""},
      {"3Cm", 3.0, LengthUnit::Cm, ""},
      {"2mm", 2.0, LengthUnit::Mm, ""},
      {"1pc", 1.0, LengthUnit::Pc, ""},
      {"1ex", 1.0, LengthUnit::None, ""},
      {"X-Large", 0.0, LengthUnit::FontSizeKeyword, "X-Large"},
      {"medium", 0.0, LengthUnit::FontSizeKeyword, "medium"},
      {"larger", 0.0, LengthUnit::None, ""},
      {"", 0.0, LengthUnit::None, ""},
      {" medium", 0.0, LengthUnit::None, ""},
  };
  for (const auto& c : cases) {
    const LengthValue value = parseLength(c.text);
    EXPECT_DOUBLE_EQ(value.number, c.number) << c.text;
    EXPECT_EQ(value.unit, c.unit) << c.text;
    // The keyword keeps the case of the input, and its number stays 0; the step of X-Large comes
    // from fontSizeStep.
    EXPECT_EQ(value.keyword, c.keyword) << c.text;
  }
}

TEST(ParseLengthTest, HugeNumbersReadAsAtofDoes) {
  // 400 nines exceed the largest double, about 1.8e308, so the number is infinite.
  const std::string many(400, '9');
  EXPECT_TRUE(std::isinf(parseLength(many + "pt").number));
  EXPECT_EQ(toTwips(parseLength(many + "pt").number, LengthUnit::Pt), INT32_MIN);
  // Too small for a double, this underflows to zero, yet the unit after it is still read.
  const LengthValue tiny = parseLength("-0." + std::string(400, '0') + "1pt");
  EXPECT_EQ(tiny.number, 0.0);
  EXPECT_EQ(tiny.unit, LengthUnit::Pt);
}

TEST(IsNumberCharTest, DigitsAndFullStopOnly) {
  // The counter is an int so that it can reach 256; the cast also covers bytes from 128 up, which
  // are negative where char is signed.
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool expected = (b >= '0' && b <= '9') || b == '.';
    EXPECT_EQ(isNumberChar(c), expected) << b;
  }
}

TEST(ToTwipsTest, ConvertsInDoublePrecisionAndTruncates) {
  // Fractions are cut, not rounded: 1 cm is 1440 / 2.54 = 566.9, giving 566, and 0.7 in lands just
  // under 1008 in a double, giving 1007. A keyword step n gives -220 * 1.2^n, so step 2 is -316.8,
  // cut to -316.
  const struct {
    double number;
    LengthUnit unit;
    int32_t twips;
  } cases[] = {
      {12, LengthUnit::Pt, 240},
      {1, LengthUnit::Px, 15},
      {1, LengthUnit::Cm, 566},
      {1, LengthUnit::Mm, 56},
      {1, LengthUnit::In, 1440},
      {2.54, LengthUnit::Cm, 1440},
      {-0.7, LengthUnit::Pt, -14},
      {0.7, LengthUnit::In, 1007},
      {1, LengthUnit::Pc, 240},
      {5, LengthUnit::Em, 0},
      {50, LengthUnit::Percent, 0},
      {12, LengthUnit::None, 0},
      {-3, LengthUnit::FontSizeKeyword, -127},
      {-2, LengthUnit::FontSizeKeyword, -152},
      {-1, LengthUnit::FontSizeKeyword, -183},
      {0, LengthUnit::FontSizeKeyword, -220},
      {1, LengthUnit::FontSizeKeyword, -264},
      {2, LengthUnit::FontSizeKeyword, -316},
      {3, LengthUnit::FontSizeKeyword, -380},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toTwips(c.number, c.unit), c.twips)
        << c.number << " unit " << static_cast<int>(c.unit);
  }
  // Unit numbers outside the enum give 0, while 7 gives the inch result.
  EXPECT_EQ(toTwips(1.0, 99), 0);
  EXPECT_EQ(toTwips(1.0, -1), 0);
  EXPECT_EQ(toTwips(1.0, 7), 1440);
}

TEST(ToTwipsTest, OutOfRangeAndNaNGiveTheLowestValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(toTwips(nan, LengthUnit::Pt), INT32_MIN);
  EXPECT_EQ(toTwips(inf, LengthUnit::Px), INT32_MIN);
  EXPECT_EQ(toTwips(-inf, LengthUnit::Px), INT32_MIN);
  EXPECT_EQ(toTwips(1e9, LengthUnit::Pt), INT32_MIN);
  EXPECT_EQ(toTwips(107374182.35, LengthUnit::Pt), 2147483647);  // just below 2^31
  EXPECT_EQ(toTwips(-107374182.4, LengthUnit::Pt), INT32_MIN);   // exactly -2^31
  EXPECT_EQ(toTwips(-107374182.45, LengthUnit::Pt), INT32_MIN);  // below, truncated up
  // 1.2^1000 is finite but far outside the range.
  EXPECT_EQ(toTwips(1000.0, LengthUnit::FontSizeKeyword), INT32_MIN);
}

TEST(FontSizeStepTest, StepsOfTheSevenKeywordsInAnyCase) {
  // An unknown keyword gives 0, the same as medium, so the step alone cannot tell them apart.
  const struct {
    const char* keyword;
    int16_t step;
  } cases[] = {
      {"XX-Small", -3}, {"x-small", -2}, {"small", -1}, {"medium", 0}, {"LARGE", 1},
      {"x-large", 2},   {"xx-large", 3}, {"larger", 0}, {"", 0},       {"xx-smal", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(fontSizeStep(c.keyword), c.step) << c.keyword;
}

TEST(RoundToIntTest, HalvesAwayFromZero) {
  // The range is tested after rounding: 2147483647.4 still fits, while 2147483647.5 rounds up to
  // 2^31 and does not. -2147483648.4 rounds to INT32_MIN itself.
  const struct {
    double x;
    int32_t expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {0.0, 0},
      {127.5, 128},
      {0.49, 0},
      {-0.49, 0},
      {1.6666666666666667, 2},
      {2147483647.4, 2147483647},
      {2147483647.5, INT32_MIN},
      {-2147483648.4, INT32_MIN},
      {-2147483648.6, INT32_MIN},
      {1e300, INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(roundToInt(c.x), c.expected) << c.x;
  EXPECT_EQ(roundToInt(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
}

TEST(TwipsToUnitsTest, ScalesWithoutRounding) {
  // The result is twips * unitsPerInch / 1440: 30 * 96 / 1440 = 2, and 25 gives 1.67, which
  // becomes 2 only through roundToInt.
  EXPECT_EQ(twipsToUnits(30, 96.0), 2.0);
  EXPECT_EQ(twipsToUnits(25, 96.0), 1.6666666666666667);
  EXPECT_EQ(roundToInt(twipsToUnits(25, 96.0)), 2);
  EXPECT_EQ(twipsToUnits(-1440, 72.0), -72.0);
}

}  // namespace
}  // namespace cssfilter
