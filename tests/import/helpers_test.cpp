// The import's small value readers, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "import/attribute_steps.h"
#include "import/import_values.h"

namespace cssfilter {
namespace {

// Keywords match by exact case, so "Solid" gives -1 like any unknown word, and so does "hidden",
// although CSS defines it.
TEST(BorderStyleCode, MapsTheStyleKeywordsAsWritten) {
  const std::pair<const char*, int32_t> cases[] = {
      {"none", 2},   {"dotted", 6}, {"dashed", 6}, {"solid", 6},  {"groove", 6},
      {"ridge", 6},  {"inset", 6},  {"outset", 6}, {"double", 7}, {"hidden", -1},
      {"Solid", -1}, {"", -1},      {"1px", -1},   {"thin", -1},
  };
  for (const auto& [text, code] : cases) EXPECT_EQ(borderStyleCode(text), code) << text;
}

// A twip is a twentieth of a point: 2pt gives 40, and 1px gives 1440 / 96 = 15. Relative units and
// percentages give 0, while a number without a unit gives -1. A negative length keeps its sign, so
// -1pt is -20.
TEST(BorderWidthTwips, KeywordsAndLengths) {
  const std::pair<const char*, int32_t> cases[] = {
      {"thin", 15}, {"medium", 30}, {"thick", 60}, {"Thin", -1}, {"1px", 15},   {"2pt", 40},
      {"0pt", 0},   {"2em", 0},     {"10%", 0},    {"3", -1},    {"solid", -1}, {"-1pt", -20},
  };
  for (const auto& [text, twips] : cases) EXPECT_EQ(borderWidthTwips(text), twips) << text;
}

// A negative value counts as non-zero, so -1 wins over the 5 behind it.
TEST(FirstNonZero, PassesOverZeros) {
  EXPECT_EQ(firstNonZero({0, 0, 5, 7}), 5);
  EXPECT_EQ(firstNonZero({-1, 0, 5, 7}), -1);
  EXPECT_EQ(firstNonZero({0, 0, 0, 0}), 0);
}

// Values out of range stop at the nearest limit. The lowest one is written as a subtraction
// because 2147483648 does not fit a 32-bit int before the minus applies.
TEST(ReadInteger, AsAtoiReadsIt) {
  const std::pair<const char*, int32_t> cases[] = {
      {"5", 5},
      {"  -3", -3},
      {"+7x", 7},
      {"auto", 0},
      {"", 0},
      {"1.9", 1},
      {"- 3", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(readInteger(text), value) << text;
}

// The fraction is limited to 0 to 1, multiplied by 255 and rounded: 0.5 gives 127.5 and so 128,
// 0.75 gives 191.25 and so 191.
TEST(FractionToByte, LimitsScalesAndRounds) {
  const std::pair<const char*, int> cases[] = {
      {"0.5", 128}, {"0.25", 64},   {"0.75", 191}, {"1", 255},    {"2", 255},    {"1.2", 255},
      {"-1", 0},    {"-0.5", 0},    {"0", 0},      {"", 0},       {"abc", 0},    {" .5", 128},
      {"nan", 0},   {"1e400", 255}, {"1e-400", 0}, {"0.5x", 128}, {"+0.5", 128}, {"1e999", 255},
  };
  for (const auto& [text, byte] : cases) EXPECT_EQ(fractionToByte(text), byte) << text;
  // 400 nines exceed the range of a double and must still end at the upper limit.
  EXPECT_EQ(fractionToByte(std::string(400, '9')), 255);
  EXPECT_EQ(fractionToByte("0." + std::string(400, '0') + "1"), 0);
}

// Unlike readInteger, numbers out of range give the minimum whatever their sign, and so does NaN;
// a plain cast would be undefined for them.
TEST(TruncateToInt, TowardZeroAndOutOfRange) {
  EXPECT_EQ(truncateToInt(1.9), 1);
  EXPECT_EQ(truncateToInt(-1.9), -1);
  EXPECT_EQ(truncateToInt(229.99999999999997), 229);
  EXPECT_EQ(truncateToInt(1e20), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(truncateToInt(-1e20), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(truncateToInt(std::nan("")), std::numeric_limits<int32_t>::min());
}

TEST(GenericFonts, HoldsTheFiveFamilies) {
  // The size check makes an added family fail the test, which the lookups alone would not notice.
  EXPECT_EQ(genericFonts.size(), 5u);
  EXPECT_EQ(genericFonts.at("serif"), "Times New Roman");
  EXPECT_EQ(genericFonts.at("sans-serif"), "Arial");
  EXPECT_EQ(genericFonts.at("cursive"), "Comic Sans MS");
  EXPECT_EQ(genericFonts.at("fantasy"), "Impact");
  EXPECT_EQ(genericFonts.at("monospace"), "Courier New");
}

}  // namespace
}  // namespace cssfilter
