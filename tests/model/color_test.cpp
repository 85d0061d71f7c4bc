/*
 * Checks how CSS colour text becomes a number with red in the low byte, or -1 when the text is
 * refused. Beneath that conversion it covers the reading of a single component, the removal of
 * spaces inside colour functions, and the keyword table. Most tests run a table of inputs through
 * one loop and print the input on failure, so a new case is just a new row. Values that depend on
 * the system's colours are compared with what GetSysColor returns at run time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/color.h"
#include "platform/win.h"

namespace cssfilter {
namespace {

// Builds the expected number in the parser's byte order: rgb(1, 2, 3) is 1 + 512 + 196608 =
// 0x030201. Each part must be at most 255, since nothing is masked and a larger one would spill
// into the next byte. The result is therefore at most 0x00FFFFFF and cannot be mistaken for -1.
constexpr int32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<int32_t>(r | (g << 8) | (b << 16));
}

// An expected value of -1 means the text is refused. The alpha is the raw text of the fourth
// rgba() argument, and empty for the other forms and for refused text.
struct ColorCase {
  const char* text;
  int32_t expected;
  const char* alpha;
};

TEST(ParseColorTest, Table) {
  // After the number sign, three or six characters are required once trailing blanks are gone, but
  // they need not all be digits. In "#-00001" the six characters read as -1, whose low 24 bits are
  // all set, hence white. In "# 12345" the blank is skipped and 0x012345 is read. Trailing blanks
  // are accepted after a keyword, leading ones are not.
  const ColorCase cases[] = {
      // Number sign forms; the digits are read as strtol does.
      {"#FFF", 0x00FFFFFF, ""},
      {"#abc", rgb(0xAA, 0xBB, 0xCC), ""},
      {"#ff0000", 0x000000FF, ""},
      {"#0000FF", 0x00FF0000, ""},
      {"#12345", -1, ""},
      {"#1234567", -1, ""},
      {"#12345678", -1, ""},
      {"#", -1, ""},
      {"#gg0000", 0, ""},
      {"#12zz56", rgb(0, 0, 0x12), ""},  // the number read is 0x000012
      {"#0x1234", rgb(0, 0x12, 0x34), ""},
      {"# 12345", rgb(0x01, 0x23, 0x45), ""},
      {"#-00001", 0x00FFFFFF, ""},
      {"#fff  ", 0x00FFFFFF, ""},
      {"#a b", rgb(0, 0, 0xAA), ""},  // "#aa  bb" is read as 0x0000aa
      // Keywords.
      {"red", 0x000000FF, ""},
      {"Red", 0x000000FF, ""},
      {"RED \t\r\n", 0x000000FF, ""},
      {" red", -1, ""},
      {"limegreen", rgb(0x32, 0xCD, 0x32), ""},
      {"mediumpurple", rgb(0x93, 0x70, 0xD8), ""},
      {"palevioletred", rgb(0xD8, 0x70, 0x93), ""},
      {"grey", rgb(0x80, 0x80, 0x80), ""},
      {"graytext", -1, ""},
      {"transparent", -1, ""},
      {"redd", -1, ""},
      // rgb() and rgba().
      {"rgb(255,0,0)", 0x000000FF, ""},
      {"RGB( 255 , 0 , 0 )", 0x000000FF, ""},
      {"rgb(255 0 0)", 0x000000FF, ""},
      {"rgb(300,0,0)", 0x000000FF, ""},
      {"rgb(50%,0%,100%)", rgb(127, 0, 255), ""},
      {"rgb(1%,90%,200%)", rgb(3, 229, 255), ""},
      {"rgba(1,2,3,0.5)", rgb(1, 2, 3), "0.5"},
      {"Rgba(1, 2, 3, Half)", rgb(1, 2, 3), "Half"},
      {"rgba(1,2,3)", -1, ""},
      {"rgb(1,2,3,4)", -1, ""},
      {"rgba(1,x,3,0.5)", -1, ""},
      {"rgb(1,2,3", rgb(1, 2, 3), ""},
      {"rgb(1,2,3) solid (x)", -1, ""},  // the arguments run to the last ')'
      {"rgb(1,2,3) solid", rgb(1, 2, 3), ""},
      {"rgb(-1,0,0)", -1, ""},
      {"rgb(+1,0,0)", -1, ""},
      {"rgb(1.5,0,0)", -1, ""},
      {"rgb(%,0,0)", 0, ""},
      {"rgb(99999999999999999999,0,0)", 0x000000FF, ""},
      {"rgb(99999999999999999999%,0,0)", 0x000000FF, ""},
      {"rgb()", -1, ""},
      {"rgb(", -1, ""},
      {"rgb (1,2,3)", -1, ""},
      {"", -1, ""},
      {"   ", -1, ""},
  };
  for (const ColorCase& c : cases) {
    // Starts with leftover text so that a call which fails to reset the alpha, even for a refused
    // colour, is noticed.
    std::string_view alpha = "stale";
    EXPECT_EQ(parseColor(c.text, alpha), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(alpha, c.alpha) << '"' << c.text << '"';
  }
}

TEST(ParseColorTest, LeavesTheCallersTextAlone) {
  // Needs both case folding and trimming to match, so a parser that did either in place would
  // change this string.
  const std::string text = "RED  ";
  std::string_view alpha;
  EXPECT_EQ(parseColor(text, alpha), 0x000000FF);
  EXPECT_EQ(text, "RED  ");
  // The form without an alpha argument still accepts rgba() and drops the fourth value, here 4,
  // without judging its range.
  EXPECT_EQ(parseColor(std::string("rgba(1,2,3,4)")), rgb(1, 2, 3));
}

TEST(ParseColorTest, IndependentOfTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that the query returned.
  const std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no other locale installed";
  }
  std::string_view alpha;
  EXPECT_EQ(parseColor("LIME", alpha), rgb(0, 0xFF, 0));
  EXPECT_EQ(parseColor("#AbCdEf", alpha), rgb(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(parseColor("RGBA(1,2,3,0.5)", alpha), rgb(1, 2, 3));
  EXPECT_EQ(alpha, "0.5");
  // The checks above use EXPECT, which carries on after a failure, so this line is reached and
  // later tests run in the locale they started with.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ParseColorComponentTest, Table) {
  struct Case {
    const char* piece;
    bool valid;
    uint32_t value;
  };
  // Percentages are scaled to 255 and rounded to the nearest whole number, an exact half going
  // down: 1% is 2.55 and gives 3, 50% is 127.5 and gives 127, 90% is 229.5 and gives 229. Larger
  // values are capped at 255, even those beyond the int range. A lone percent sign counts as 0.
  const Case cases[] = {
      {"0", true, 0},      {"255", true, 255}, {"256", true, 255}, {"0042", true, 42},
      {"50%", true, 127},  {"90%", true, 229}, {"1%", true, 3},    {"100%", true, 255},
      {"101%", true, 255}, {"33%", true, 84},  {"%", true, 0},     {"2147483648", true, 255},
      {"-1", false, 0},    {"1.5", false, 0},  {"1e2", false, 0},  {"5%%", false, 0},
      {" 5", false, 0},    {"%5", false, 0},
  };
  for (const Case& c : cases) {
    // A start value that no case expects shows that the output is written as 0 when the piece is
    // refused, too.
    uint32_t out = 12345;
    EXPECT_EQ(parseColorComponent(c.piece, out), c.valid) << c.piece;
    EXPECT_EQ(out, c.value) << c.piece;
  }
}

// Spaces go from a lower-case "rgb(" or "rgba(" up to the next closing parenthesis, or to the end
// of the text if there is none, which is why "rgb(1, 2 x y" loses them all. Tabs stay. The match
// may begin inside a word, as in "xrgb(", but a space before the parenthesis prevents it.
TEST(CompactColorFunctionsTest, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"1px solid rgb(1, 2, 3)", "1px solid rgb(1,2,3)"},
      {"rgba(1, 2, 3, 0.5) x y", "rgba(1,2,3,0.5) x y"},
      {"RGB(1, 2, 3)", "RGB(1, 2, 3)"},
      {"rgb (1, 2, 3)", "rgb (1, 2, 3)"},
      {"rgb(1, 2", "rgb(1,2"},
      {"rgb(1, 2 x y", "rgb(1,2xy"},
      {"xrgb(1, 2) a b", "xrgb(1,2) a b"},
      {"rgb(1,\t2) rgb( 3 ) ( 4 )", "rgb(1,\t2) rgb(3) ( 4 )"},
      {"rgba (1, 2)", "rgba (1, 2)"},
      {"rgb", "rgb"},
      {"rgba", "rgba"},
      {"", ""},
      {"rgbargb( 1 ) x y", "rgbargb(1) x y"},
      {"rgb( ", "rgb("},
      {"rr gb(1, 2)", "rr gb(1, 2)"},
  };
  for (const auto& [input, expected] : cases) {
    std::string text = input;
    compactColorFunctions(text);
    EXPECT_EQ(text, expected) << '"' << input << '"';
  }
}

TEST(ColorTableTest, HoldsEveryKeywordOnceWithWellFormedTexts) {
  EXPECT_EQ(namedColors.size(), 173u);
  const char* keywords[] = {
      "aliceblue",    "yellowgreen", "darkgrey", "darkgray",  "lightgoldenrodyellow",
      "activeborder", "windowtext",  "greytext", "threedface"};
  for (const char* keyword : keywords) {
    const std::string* text = namedColors.find(keyword);
    ASSERT_NE(text, nullptr) << keyword;
    ASSERT_EQ(text->size(), 7u);
    EXPECT_EQ((*text)[0], '#');
    EXPECT_EQ(text->find_first_not_of("0123456789abcdef", 1), std::string::npos) << *text;
  }
  // The lookup is exact: it neither folds case nor trims, though parseColor accepts "Red" and
  // trailing blanks. Note that greytext is a keyword while graytext is not.
  for (const char* absent : {"graytext", "buttonshadow", "inactivecaptiontext", "transparent",
                             "Red", "red ", "", "re"}) {
    EXPECT_FALSE(namedColors.contains(absent)) << absent;
  }
}

// Every keyword is found, each with its own text; no variant of one (another
// letter case, a byte more or less) is found unless it is a keyword itself.
TEST(ColorTableTest, FindsExactlyTheKeywords) {
  const std::string list =
      "aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue "
      "blueviolet "
      "brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan "
      "darkblue darkcyan darkgoldenrod darkgray darkgrey darkgreen darkkhaki darkmagenta "
      "darkolivegreen darkorange darkorchid darkred darksalmon darkseagreen darkslateblue "
      "darkslategray darkslategrey darkturquoise darkviolet deeppink deepskyblue dimgray dimgrey "
      "dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite gold goldenrod "
      "gray "
      "grey green greenyellow honeydew hotpink indianred indigo ivory khaki lavender lavenderblush "
      "lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow lightgray "
      "lightgrey "
      "lightgreen lightpink lightsalmon lightseagreen lightskyblue lightslategray lightslategrey "
      "lightsteelblue lightyellow lime limegreen linen magenta maroon mediumaquamarine mediumblue "
      "mediumorchid mediumpurple mediumseagreen mediumslateblue mediumspringgreen mediumturquoise "
      "mediumvioletred midnightblue mintcream mistyrose moccasin navajowhite navy oldlace olive "
      "olivedrab orange orangered orchid palegoldenrod palegreen paleturquoise palevioletred "
      "papayawhip peachpuff peru pink plum powderblue purple red rosybrown royalblue saddlebrown "
      "salmon sandybrown seagreen seashell sienna silver skyblue slateblue slategray slategrey "
      "snow "
      "springgreen steelblue tan teal thistle tomato turquoise violet wheat white whitesmoke "
      "yellow "
      "yellowgreen "
      "activeborder activecaption appworkspace background buttonface buttonhighlight buttontext "
      "captiontext greytext highlight highlighttext inactiveborder inactivecaption infobackground "
      "infotext menu menutext scrollbar threeddarkshadow threedface threedhighlight "
      "threedlightshadow "
      "threedshadow window windowframe windowtext";
  std::set<std::string> keywords;
  // The last word has no space after it, so min turns npos into the list's length; at then passes
  // the end and the loop stops.
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    keywords.insert(list.substr(at, end - at));
    at = end + 1;
  }
  // Guards the list itself: a repeated word, or two words run together by a missing space between
  // the string pieces, would change the count.
  ASSERT_EQ(keywords.size(), 173u);
  // Collects addresses, not contents, because different keywords can have equal text: threedface
  // and buttonface both show system colour 15.
  std::set<const std::string*> texts;
  for (const std::string& keyword : keywords) {
    const std::string* text = namedColors.find(keyword);
    ASSERT_NE(text, nullptr) << keyword;
    texts.insert(text);
    // The variant with an added NUL would pass for the keyword itself if the lookup stopped at a
    // terminator instead of comparing lengths.
    std::vector<std::string> variants = {keyword + "e", keyword.substr(1),
                                         keyword.substr(0, keyword.size() - 1), keyword + '\0'};
    for (size_t i = 0; i < keyword.size(); ++i) {
      std::string upper = keyword;
      // Plain arithmetic is enough because the keywords consist of the letters a to z alone.
      upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
      variants.push_back(upper);
    }
    // The expectation comes from the list, so a variant that happens to be a keyword in its own
    // right is expected to be found.
    for (const std::string& variant : variants)
      EXPECT_EQ(namedColors.contains(variant), keywords.count(variant) == 1) << variant;
  }
  EXPECT_EQ(texts.size(), 173u);  // no two keywords share a text's place
}

TEST(ColorTableTest, StandardKeywordValues) {
  // A null text marks a keyword that the table must not contain. The texts put red first, unlike
  // the numbers: "#6495ed" corresponds to 0x00ED9564.
  const std::pair<const char*, const char*> cases[] = {
      {"aliceblue", "#f0f8ff"},      {"black", "#000000"},         {"cornflowerblue", "#6495ed"},
      {"darkgoldenrod", "#b8860b"},  {"darkslategrey", "#2f4f4f"}, {"fuchsia", "#ff00ff"},
      {"lightslategray", "#778899"}, {"mediumpurple", "#9370d8"},  {"navajowhite", "#ffdead"},
      {"palevioletred", "#d87093"},  {"rebeccapurple", nullptr},   {"white", "#ffffff"},
      {"yellowgreen", "#9acd32"},
  };
  for (const auto& [keyword, text] : cases) {
    const std::string* found = namedColors.find(keyword);
    if (text == nullptr) {
      EXPECT_EQ(found, nullptr) << keyword;
    } else {
      ASSERT_NE(found, nullptr) << keyword;
      EXPECT_EQ(*found, text) << keyword;
    }
  }
}

TEST(ColorTableTest, SystemColoursComeFromTheSystem) {
  // Red is the low byte of the system's value; each part takes two digits.
  const DWORD desktop = GetSysColor(1);
  // Room for the number sign, six digits and the terminator.
  char expected[8];
  std::snprintf(expected, sizeof expected, "#%02x%02x%02x", unsigned(desktop & 0xFF),
                unsigned((desktop >> 8) & 0xFF), unsigned((desktop >> 16) & 0xFF));
  EXPECT_EQ(ColorTable::systemColorText(1), expected);
  // A fixed example for systems whose desktop colour has this value: the low byte 3A is red and so
  // comes first in the text. Elsewhere the computed comparison above has to do.
  if (desktop == 0x00A56E3Au) {
    EXPECT_EQ(ColorTable::systemColorText(1), "#3a6ea5");
  }

  const std::pair<const char*, int> keywords[] = {
      {"greytext", 17},   {"background", 1},      {"activecaption", 2}, {"buttonface", 15},
      {"threedface", 15}, {"infobackground", 24}, {"scrollbar", 0}};
  for (const auto& [keyword, index] : keywords) {
    ASSERT_TRUE(namedColors.contains(keyword)) << keyword;
    EXPECT_EQ(*namedColors.find(keyword), ColorTable::systemColorText(index)) << keyword;
    // Goes the whole way round, from system value to text and back to a number. The mask clears
    // the top byte, which the six digits cannot carry.
    EXPECT_EQ(parseColor(keyword), static_cast<int32_t>(GetSysColor(index) & 0x00FFFFFF))
        << keyword;
  }
}

}  // namespace
}  // namespace cssfilter
