/*
 * Checks the string and system colour calls against fixed tables of inputs and results. Neither
 * test uses the fixture, as no fault or shared state is involved.
 */
#include "tests/platform/layer_fixture.h"

namespace {

TEST(Strings, LengthsAndComparison) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u""), 0);
  // The byte order mark counts as a unit like "a" and "b", and counting stops at the embedded
  // zero: 3.
  EXPECT_EQ(lstrlenW(u"\uFEFFab\0cd"), 3);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("abc\0d"), 3);

  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {{"Arial", "Arial", true}, {"Arial", "arial", false}, {"Arial", "Arial ", false},
               {"", "", true},           {"", "a", false},          {"\xE9", "\xC9", false},
               {nullptr, nullptr, true}, {nullptr, "", false},      {"", nullptr, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(lstrcmpA(c.a, c.b) == 0, c.equal)
        << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    // Swapping the arguments must flip the sign exactly, also when one is null.
    EXPECT_EQ(lstrcmpA(c.a, c.b), -lstrcmpA(c.b, c.a));
  }
}

// Laid out 0x00BBGGRR.
TEST(Colours, StandardSchemeAndUnknownIndices) {
  const struct {
    int index;
    DWORD colour;
  } cases[] = {{0, 0x00C8D0D4},  {1, 0x00A56E3A},  {2, 0x006A240A},  {5, 0x00FFFFFF},
               {8, 0x00000000},  {13, 0x006A240A}, {16, 0x00808080}, {21, 0x00404040},
               {24, 0x00E1FFFF}, {-1, 0},          {25, 0},          {1000, 0}};
  // Unknown indices give 0, which is also the valid colour of index 8.
  for (const auto& c : cases) EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
}

}  // namespace
