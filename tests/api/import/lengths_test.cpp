// Lengths whose product in twips lies a hair below a whole number in decimal
// (0.15in x 1440 = 215.99999999999999...) but is that whole number in 64-bit
// double arithmetic. Kept in 80-bit registers, as 32-bit x87 code does, they
// would truncate to one twip less; every build must give the same twips.
#include "tests/api/import/import_support.h"

namespace cssfilter::test {
namespace {

TEST(ImportLengths, ProductsJustBelowAWholeTwipGiveTheSameTwipsOnEveryBuild) {
  const struct {
    const char* length;
    int16_t twips;
  } cases[] = {
      {"0.15in", 216}, {"0.3in", 432}, {"0.6in", 864}, {"0.85in", 1224},
      {"0.6px", 9},    {"1.2px", 18},  {"2.4px", 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const DecodedResult result = importDecoded(std::string("p { margin-left: ") + c.length + " }");
    ASSERT_EQ(result.recordCount, 1u);
    EXPECT_EQ(result.records[0].fixed().leftIndent(), c.twips);
  }
}

}  // namespace
}  // namespace cssfilter::test
