// The lookups of views read only the view's bytes: a name inside a longer
// text is found without a terminator after it.
#include <gtest/gtest.h>

#include <string_view>

#include "model/properties.h"

namespace cssfilter {
namespace {

TEST(ViewLookupTest, PropertyNamesInsideLongerTexts) {
  const std::string_view text = "Font-Size: 12pt; colorful";
  EXPECT_EQ(lookupPropertyName(text.substr(0, 9)), 43);   // Font-Size
  EXPECT_EQ(lookupPropertyName(text.substr(17, 5)), 32);  // color
  EXPECT_EQ(lookupPropertyName(text.substr(17, 8)), -1);  // colorful
  EXPECT_EQ(lookupPropertyName(text.substr(0, 0)), -1);
  EXPECT_EQ(lookupPropertyName("border-bottom-color-x"), -1);  // 21 bytes, no such name
}

TEST(ValueKeywordViewLookupTest, KeywordsInsideLongerTexts) {
  const std::string_view text = "insideInside700x";
  EXPECT_EQ(lookupValueKeyword(text.substr(0, 6)), 57);   // inside
  EXPECT_EQ(lookupValueKeyword(text.substr(6, 6)), -1);   // Inside: no folding
  EXPECT_EQ(lookupValueKeyword(text.substr(12, 3)), 35);  // 700
  EXPECT_EQ(lookupValueKeyword(text.substr(12, 4)), -1);  // 700x
}

}  // namespace
}  // namespace cssfilter
