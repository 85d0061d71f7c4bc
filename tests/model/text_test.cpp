#include "model/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cssfilter {
namespace {

struct InPlaceCase {
  std::string input;
  std::string expected;
};

TEST(UnquoteTest, RemovesOneQuoteAtEachEndOnlyWhenBothAreQuotes) {
  const InPlaceCase cases[] = {
      {"'abc\"", "abc"},                                 // the two quotes need not match
      {"\"abc", "\"abc"},                                // a quote at one end only
      {"a\"b'c", "a\"b'c"},                              // quotes inside stay
      {"\"a\"b\"", "a\"b"},                              // the middle quote stays
      {"\"", ""},                                        // one quote is first and last at once
      {"''", ""},           {"", ""}, {"''x''", "'x'"},  // only one layer comes off
  };
  for (const auto& c : cases) {
    std::string text = c.input;
    unquote(text);
    EXPECT_EQ(text, c.expected) << "input: " << c.input;
    EXPECT_EQ(unquoted(c.input), c.expected) << "view of input: " << c.input;
  }
}

TEST(TokenizerTest, SplitsAtRunsOfDelimiters) {
  struct Case {
    std::string text;
    std::string delimiters;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"1,,2 ,3", ", ", {"1", "2", "3"}},
      {"", ", ", {}},
      {", ,, ", ", ", {}},
      {"abc", ", ", {"abc"}},
      {" a b ", " ", {"a", "b"}},
      {"a, b", "", {"a, b"}},  // no delimiters: the whole text
      {std::string("a\0b,c", 5), ",", {std::string("a\0b", 3), "c"}},
      {std::string("a\0b", 3), std::string("\0", 1), {"a", "b"}},  // a zero byte delimits too
      {"\xE9;x\xFFy", "\xFF;", {"\xE9", "x", "y"}},                // bytes above 0x7F
  };
  for (const auto& c : cases) {
    std::vector<std::string> out;
    Tokenizer{c.text, c.delimiters}.split(out);
    EXPECT_EQ(out, c.pieces) << "text: " << c.text;
  }
}

TEST(TokenizerTest, AppendsToWhatTheListHolds) {
  std::vector<std::string> out = {"x", "y"};
  Tokenizer{"a,b,c", ","}.split(out);
  EXPECT_EQ(out, (std::vector<std::string>{"x", "y", "a", "b", "c"}));
}

TEST(TrimTest, TrimsCLocaleWhiteSpaceOnly) {
  const InPlaceCase leftCases[] = {
      {"\t x", "x"}, {"   ", ""}, {"", ""}, {"\n\v\f\rx ", "x "}, {"\xA0x", "\xA0x"},
  };
  for (const auto& c : leftCases) {
    std::string text = c.input;
    trimLeft(text);
    EXPECT_EQ(text, c.expected) << "trimLeft: " << c.input;
  }
  const InPlaceCase rightCases[] = {
      {"x \r\n", "x"}, {"   ", ""}, {"", ""}, {" x\t\v\f", " x"}, {"x\xA0", "x\xA0"},
  };
  for (const auto& c : rightCases) {
    std::string text = c.input;
    trimRight(text);
    EXPECT_EQ(text, c.expected) << "trimRight: " << c.input;
  }
}

TEST(IsDigitsTest, AcceptsOnlyAsciiDigits) {
  EXPECT_TRUE(isDigits(""));
  EXPECT_TRUE(isDigits("0042"));
  for (const char* text : {"-1", "1.5", "12a", "1 2", "+1", "\xB2"}) {
    EXPECT_FALSE(isDigits(text)) << text;
  }
}

TEST(ToLowerTest, FoldsOnlyAsciiCapitals) {
  std::string text = "Color-RED";
  toLower(text);
  EXPECT_EQ(text, "color-red");

  std::string high = "\xC0\xC9\xDE\x80\xFF@[`{";
  const std::string before = high;
  toLower(high);
  EXPECT_EQ(high, before);
}

TEST(CharClassTest, NoHighByteBelongsToAnyClass) {
  for (int b = 0x80; b < 0x100; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_FALSE(isSpaceChar(c) || isDigitChar(c) || isAlphaChar(c)) << b;
    EXPECT_EQ(toLowerChar(c), c) << b;
    EXPECT_EQ(toUpperChar(c), c) << b;
  }
  EXPECT_EQ(toUpperChar('a'), 'A');
  EXPECT_EQ(toUpperChar('{'), '{');
}

TEST(CodePageTest, ToWideKeepsTheTerminatingUnit) {
  EXPECT_EQ(toWide("abc", 0), std::u16string(u"abc\0", 4));
  EXPECT_EQ(toWide("", 0), std::u16string(1, u'\0'));
  // Code page 1252: 0xE9 is e acute, 0x80 the euro sign.
  EXPECT_EQ(toWide("\xE9\x80", 1252), std::u16string(u"\u00E9\u20AC\0", 3));
  // Only the text up to its first 0 byte is converted.
  EXPECT_EQ(toWide(std::string("ab\0cd", 5), 0), std::u16string(u"ab\0", 3));
  // UTF-8: two bytes give one unit, four bytes a surrogate pair; a double-byte
  // character one unit.
  EXPECT_EQ(toWide("\xC3\xA9\xF0\x9F\x98\x80", 65001), std::u16string(u"\u00E9\U0001F600\0", 4));
  EXPECT_EQ(toWide("\x93\xFA", 932), std::u16string(u"\u65E5\0", 2));
}

TEST(CodePageTest, ToNarrowKeepsTheTerminatingByte) {
  EXPECT_EQ(toNarrow(u"abc", 0), std::string("abc\0", 4));
  EXPECT_EQ(toNarrow(u"", 0), std::string(1, '\0'));
  // Two characters of two bytes each in a double-byte code page.
  const std::string narrow = toNarrow(u"\u65E5\u672C", 932);
  ASSERT_EQ(narrow.size(), 5u);
  EXPECT_EQ(narrow, std::string("\x93\xFA\x96\x7B\0", 5));
}

TEST(CodePageTest, FailedConversionGivesTheEmptyText) {
  // No such code page: the conversion reports 0 units.
  EXPECT_EQ(toWide("abc", 12345).size(), 0u);
  EXPECT_EQ(toNarrow(u"abc", 12345).size(), 0u);
}

}  // namespace
}  // namespace cssfilter
