/*
 * Pins down which CSS values are admitted, at two levels. The IsValidValue tests ask by property
 * id, through tables of admitted and refused values, and the ValuePredicates tests call the
 * underlying word checks and splitWords directly. AdmitsWhatTheBorderShorthandsSort ties the
 * levels together: a word that a predicate accepts must also pass for the matching border
 * longhands. The two levels differ in places, notably in letter case, so an expectation cannot
 * simply be copied from one to the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/properties.h"
#include "model/text.h"
#include "parser/declarations.h"
#include "parser/value_checks.h"

namespace cssfilter {
namespace {

// Each property of a group is tried with each value of both lists. An empty list asks nothing, so
// a group with no refused values says nothing about refusals.
struct Verdicts {
  std::vector<std::string> properties;
  std::vector<std::string> admitted;
  std::vector<std::string> refused;
};

// Returns void because ASSERT_GE needs that. A failed assertion leaves only this function: the
// rest of the group is skipped, while the caller goes on to the next group.
void expectVerdicts(const Verdicts& v) {
  for (const auto& name : v.properties) {
    int16_t id = lookupProperty(name.c_str());
    // Without this stop a misspelt name would go on with a negative id, which isValidValue
    // refuses, and the refused list would pass for the wrong reason.
    ASSERT_GE(id, 0) << name;
    for (const auto& value : v.admitted)
      EXPECT_TRUE(isValidValue(id, value)) << name << ": " << value;
    for (const auto& value : v.refused)
      EXPECT_FALSE(isValidValue(id, value)) << name << ": " << value;
  }
}

// Every one of the 104 properties appears in exactly one group below.
TEST(IsValidValue, EveryPropertyByRuleKind) {
  // Properties share a group only if the same lists hold for all of them. Near neighbours can
  // differ: top takes "auto" but margin-top does not, and font-size takes the bare integer "12"
  // but not "12.5", while width refuses even "0". Colours may end in a blank ("red ") but not
  // start with one, and the width keyword "thin " is refused. The last group admits none of its
  // samples, not even "inherit".
  const std::vector<Verdicts> groups = {
      {{"font-family", "text-decoration"}, {"", "anything", "inherit", "a b c"}, {}},
      {{"quotes"}, {"x", "'a' 'b'", "inherit"}, {""}},
      {{"background-color", "border-bottom-color", "border-left-color", "border-right-color",
        "border-top-color", "color", "text-decoration-color"},
       {"RED", "red ", "#ABC", "#a0b1c2", "rgb(10%, 20%, 30%)", "buttonface", "rgba", "rgb(",
        "rgb(1,2,3", "RGB(1, 2, 3)", "rGbA(1,2,3,0.5)", "ButtonFace"},
       {"transparent", "#abcd", "rgb(-1,0,0)", "inherit", "invert", "rgb", "re", " red", "#abg",
        "RGBX", "RGB(1,2,X)"}},
      {{"outline-color"}, {"invert", "INVERT", "red", "#fff"}, {"transparent", "inherit", "auto"}},
      {{"border-bottom-style", "border-left-style", "border-right-style", "border-top-style",
        "outline-style"},
       {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset",
        "Outset"},
       {"wavy", "inherit", "1px", "solid red"}},
      {{"border-bottom-width", "border-left-width", "border-right-width", "border-top-width",
        "outline-width"},
       {"thin", "MEDIUM", "thick", "2px", "0px", "1.5em"},
       {"hidden", "auto", "scroll", "0", "2", "inherit", "thin "}},
      {{"border-spacing", "margin-bottom", "margin-left", "margin-right", "margin-top",
        "max-height", "max-width", "min-height", "min-width", "padding-bottom", "padding-left",
        "padding-right", "padding-top", "text-indent", "width"},
       {"0px", "1.5em", "-2pt", "10px", "50%", "1PX", "2Em", "1In", "3mM", "4pC", "5CM", "6Pt"},
       {"0", "auto", "normal", "inherit", "12ex", "12EX", "1P"}},
      {{"bottom", "height", "left", "right", "top"},
       {"auto", "AUTO", "10px", "-1cm"},
       {"0", "normal", "inherit"}},
      {{"letter-spacing", "line-height", "word-spacing"},
       {"normal", "NORMAL", "150%", "18px"},
       {"1.5", "auto"}},
      {{"font-size"},
       {"12", "12PT", "120%", "large", "XX-Small", "xx-large", "medium"},
       {"12.5", "smaller", "larger", "inherit"}},
      {{"orphans", "widows"}, {"2", "0042"}, {"-1", "2.5", "auto", "inherit"}},
      {{"opacity"}, {"0.5", ".5", ".", "-.5", "- 5", "1"}, {"1e3", "5 ", "", "-", "1.2.3"}},
      {{"z-index"}, {"-3", "auto", "0", "AUTO"}, {"+3", "2.5", "-", "", "inherit"}},
      {{"background-attachment"}, {"fixed", "scroll"}, {"local", "inherit"}},
      {{"border-collapse"}, {"collapse", "separate"}, {"inherit"}},
      {{"caption-side"}, {"top", "bottom"}, {"left"}},
      {{"clear"}, {"none", "left", "right", "both"}, {"all"}},
      {{"direction"}, {"ltr", "RTL"}, {"inherit"}},
      {{"display"},
       {"none", "inline", "block", "list-item", "run-in", "table", "inline-table",
        "table-row-group", "table-header-group", "table-footer-group", "table-row",
        "table-column-group", "table-column", "table-cell", "table-caption"},
       {"compact", "marker", "inline-block", "inherit"}},
      {{"empty-cells"}, {"show", "hide"}, {"none"}},
      {{"float"}, {"none", "left", "right"}, {"both"}},
      {{"font-style"}, {"italic", "oblique", "normal"}, {"bold"}},
      {{"font-variant", "font-variant-caps"},
       {"small-caps", "normal", "petite-caps"},
       {"all-small-caps"}},
      {{"font-weight"},
       {"Bold", "900", "lighter", "light", "normal", "bolder", "100", "200", "300", "400", "500",
        "600", "700", "800"},
       {"bold italic", "950", "inherit"}},
      {{"list-style-position"}, {"outside", "inside"}, {"none"}},
      {{"list-style-type"},
       {"none", "disc", "circle", "square", "decimal", "decimal-leading-zero", "lower-roman",
        "upper-roman", "lower-greek", "lower-alpha", "lower-latin", "upper-alpha", "upper-latin",
        "armenian", "georgian"},
       {"hebrew", "cjk-ideographic", "hiragana", "katakana", "hiragana-iroha", "katakana-iroha"}},
      {{"overflow"}, {"hidden", "auto", "visible", "scroll"}, {"thin"}},
      {{"page-break-after", "page-break-before"},
       {"left", "right", "auto", "always", "avoid"},
       {"none"}},
      {{"page-break-inside"}, {"auto", "avoid"}, {"always"}},
      {{"position"}, {"absolute", "fixed", "relative", "static"}, {"sticky"}},
      {{"table-layout"}, {"auto", "fixed"}, {"static"}},
      {{"text-align"}, {"left", "right", "center", "justify"}, {"-konq-center"}},
      {{"text-transform"}, {"none", "capitalize", "uppercase", "lowercase"}, {"inherit"}},
      {{"unicode-bidi"}, {"normal", "bidi-override", "embed"}, {"isolate"}},
      {{"vertical-align"},
       {"baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom", "2px",
        "-10%"},
       {"center", "0"}},
      {{"visibility"}, {"hidden", "visible", "collapse"}, {"inherit"}},
      {{"white-space"}, {"normal", "nowrap", "pre"}, {"pre-wrap"}},
      {{"background",
        "background-image",
        "background-position",
        "background-repeat",
        "border",
        "border-bottom",
        "border-color",
        "border-left",
        "border-right",
        "border-style",
        "border-top",
        "border-width",
        "clip",
        "content",
        "counter-increment",
        "counter-reset",
        "cursor",
        "font",
        "font-size-adjust",
        "font-stretch",
        "list-style",
        "list-style-image",
        "margin",
        "marker-offset",
        "outline",
        "padding",
        "page",
        "size",
        "text-shadow"},
       {},
       {"", "red", "1px", "auto", "none", "inherit", "url(a.png)", "0.5"}},
  };
  // Sums the group sizes, so a property added to the table but to no group here makes the total
  // fall short of kPropertyCount.
  size_t covered = 0;
  for (const auto& g : groups) {
    expectVerdicts(g);
    covered += g.properties.size();
  }
  EXPECT_EQ(covered, kPropertyCount);
}

TEST(IsValidValue, RefusesIdsOutsideTheTable) {
  EXPECT_FALSE(isValidValue(-1, "red"));
  // 104 is the first id past the table. "anything" is a value that font-family admits, so the
  // refusal has to come from the id and not from the text.
  EXPECT_FALSE(isValidValue(104, "anything"));
}

TEST(IsValidValue, SameValueRule) {
  struct Case {
    std::vector<int16_t> ids;
    bool same;
  };
  // An id outside the table makes the answer false even when it stands alone, as {104} does, while
  // an empty list is true because no two rules in it differ. float and clear part over "both",
  // which only clear admits.
  const Case cases[] = {
      // The box shorthands check each word once for all four sides.
      {{kPropMarginTop, kPropMarginRight, kPropMarginBottom, kPropMarginLeft}, true},
      {{kPropPaddingTop, kPropPaddingRight, kPropPaddingBottom, kPropPaddingLeft}, true},
      {{kPropBorderTopColor, kPropBorderRightColor, kPropBorderBottomColor, kPropBorderLeftColor},
       true},
      {{kPropBorderTopStyle, kPropBorderRightStyle, kPropBorderBottomStyle, kPropBorderLeftStyle},
       true},
      {{kPropBorderTopWidth, kPropBorderRightWidth, kPropBorderBottomWidth, kPropBorderLeftWidth},
       true},
      {{kPropBorderTopColor, kPropBorderLeftColor}, true},
      {{kPropFontVariant, kPropFontVariantCaps}, true},      // one keyword set
      {{kPropFloat, kPropClear}, false},                     // keyword sets differ
      {{kPropMarginTop, kPropMarginLeft, kPropTop}, false},  // "auto" only for top
      {{kPropMarginTop, -1}, false},
      {{104}, false},
      {{}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(haveSameValueRule(c.ids), c.same) << c.ids.size();
}

// The border shorthands pass a word on unchecked once the predicates below
// have sorted it: the longhands of its kind must admit it.
TEST(IsValidValue, AdmitsWhatTheBorderShorthandsSort) {
  // The three arrays list the sides in the same order, top, right, bottom, left, so that one index
  // picks the same side in each.
  const int16_t widths[] = {kPropBorderTopWidth, kPropBorderRightWidth, kPropBorderBottomWidth,
                            kPropBorderLeftWidth};
  const int16_t styles[] = {kPropBorderTopStyle, kPropBorderRightStyle, kPropBorderBottomStyle,
                            kPropBorderLeftStyle};
  const int16_t colors[] = {kPropBorderTopColor, kPropBorderRightColor, kPropBorderBottomColor,
                            kPropBorderLeftColor};
  // Mixes clean words with odd ones that a predicate may still take: "12pxzz" has text after its
  // unit, and "rgb(1,2" lacks its closing bracket. "transparent" is no colour to isColor, so it
  // demands nothing of the colour longhands.
  const std::string words[] = {"1px",         "0.5em",
                               "-2PT",        "3%",
                               "1px\t",       "1%\t",
                               "12pxzz",      ".5Mm",
                               "thin",        "MEDIUM",
                               "thick",       "solid",
                               "DASHED",      "none",
                               "Inset",       "red",
                               "Red",         "red\t\n",
                               "#fff",        "#A0B1C2",
                               "rgb(1,2,3)",  "rgba(1, 2, 3, 0.5)",
                               "rgb(1,2",     "rgba",
                               "buttonface",  "ButtonFace",
                               "transparent", "",
                               "x",           "1",
                               "2.5"};
  int lengths = 0, keywords = 0, borderStyles = 0, colours = 0;
  for (const std::string& word : words) {
    // The predicates judge the word as it stands, but the longhands are asked about the trimmed
    // form, since their own check can be stricter about white space at the end.
    const std::string_view value = trimmedRight(word);
    // Zero means that the word is no width keyword.
    const int px = borderWidthKeywordPx(word);
    lengths += isLength(word);
    keywords += px != 0;
    borderStyles += isBorderStyle(word);
    colours += isColor(word);
    for (int side = 0; side < 4; ++side) {
      // The four conditions are independent, not alternatives: a word that satisfied two
      // predicates would have to pass for both kinds of longhand.
      if (isLength(word)) {
        EXPECT_TRUE(isValidValue(widths[side], value)) << word;
      }
      if (px != 0) {
        // A keyword is checked as the pixel width it stands for: "thin" gives 2, so the longhands
        // are asked about "2px", not "thin".
        EXPECT_TRUE(isValidValue(widths[side], std::to_string(px) + "px")) << word;
      }
      if (isBorderStyle(word)) {
        EXPECT_TRUE(isValidValue(styles[side], value)) << word;
      }
      if (isColor(word)) {
        EXPECT_TRUE(isValidValue(colors[side], value)) << word;
      }
    }
  }
  // The corpus reaches every kind, not only refusals.
  EXPECT_GT(lengths, 0);
  // Each count guards its own branch above, which would pass without checking anything if no word
  // reached it.
  EXPECT_GT(keywords, 0);
  EXPECT_GT(borderStyles, 0);
  EXPECT_GT(colours, 0);
}

TEST(ValuePredicates, IsLength) {
  // Something must precede the unit, but a lone minus or dot is enough, several dots pass, and
  // text after the unit is ignored.
  for (const char* yes : {"-px", ".em", "1.2.3pt", "50%abc", "12pxzz", "0px", "1%", "1cm", "1mm",
                          "1in", "1pc", "-.5em"})
    EXPECT_TRUE(isLength(yes)) << yes;
  // The unit must be in lower case here: "12PX" fails, although isValidValue admits "1PX" for
  // width. A bare "0" is no length either.
  for (const char* no :
       {"12", "12p", "12ex", "px", "12PX", "", "0", "-", "+1px", "1 px", "a1px", "1.5"})
    EXPECT_FALSE(isLength(no)) << no;
}

TEST(ValuePredicates, IsNumberAndIsInteger) {
  // Blanks may follow the minus, and a lone dot counts as a number even with no digit. These are
  // the forms that the opacity group above relies on.
  for (const char* yes : {"0.5", ".5", ".", "-.", "- 5", "12"}) EXPECT_TRUE(isNumber(yes)) << yes;
  // "- " fails for having neither digit nor dot after the minus, "1..2" for its second dot, and "5
  // " for the blank at its end.
  for (const char* no : {"5 ", "1e3", "", "-", "- ", "1..2", "+1"})
    EXPECT_FALSE(isNumber(no)) << no;
  // A minus is fine here, yet orphans and widows refuse "-1", so their rule is narrower than this
  // predicate.
  for (const char* yes : {"-3", "0", "0042"}) EXPECT_TRUE(isInteger(yes)) << yes;
  for (const char* no : {"+3", "2.5", "-", "", " 1", "--1"}) EXPECT_FALSE(isInteger(no)) << no;
}

TEST(ValuePredicates, IsColor) {
  // Names ignore case and may be followed by blanks. The closing bracket of rgb( may be missing,
  // and "rgba" passes with no bracket at all, whereas plain "rgb" does not.
  for (const char* yes :
       {"rgba", "red  ", "Red", "#fff", "#A0B1C2", "rgb(1, 2, 3)", "rgba(1,2,3,0.5)", "rgb(1,2,3",
        "rgb(", "rgb(50%,0%,100%)", "greytext", "mediumpurple"})
    EXPECT_TRUE(isColor(yes)) << yes;
  // Hex colours need exactly three or six digits, so "#ab" and "#abcd" both fail. The rgb prefix
  // must be in lower case, unlike in isValidValue, which admits "RGB(1, 2, 3)" for color.
  for (const char* no : {"rgb", "rgb(-1,0,0)", "rgbx", "RGB(1,2,3)", "transparent", "#abcd", "#ab",
                         "#ggg", " red", "graytext", "re", "", "rgb(1,2,3) x"})
    EXPECT_FALSE(isColor(no)) << no;
}

TEST(ValuePredicates, BorderStyleAndWidthKeywords) {
  EXPECT_TRUE(isBorderStyle("SOLID"));
  EXPECT_TRUE(isBorderStyle("none"));
  EXPECT_FALSE(isBorderStyle("wavy"));
  // Neither keyword check trims: "solid " fails here and "thick " gives 0 below, while isColor
  // accepts "red  ".
  EXPECT_FALSE(isBorderStyle("solid "));
  EXPECT_EQ(borderWidthKeywordPx("thin"), 2);
  EXPECT_EQ(borderWidthKeywordPx("Medium"), 4);
  EXPECT_EQ(borderWidthKeywordPx("THICK"), 6);
  EXPECT_EQ(borderWidthKeywordPx("thick "), 0);
  EXPECT_EQ(borderWidthKeywordPx("1px"), 0);
  EXPECT_EQ(borderWidthKeywordPx(""), 0);
}

TEST(ValuePredicates, SplitWords) {
  using Words = std::vector<std::string>;
  // The enclosing quotes are dropped before splitting, and the two blanks act as one separator.
  EXPECT_EQ(splitWords("'a  b'"), (Words{"a", "b"}));
  // Blanks inside the brackets are removed instead of splitting, so a colour function stays one
  // word.
  EXPECT_EQ(splitWords("rgb(1, 2, 3) solid"), (Words{"rgb(1,2,3)", "solid"}));
  // A blank at the start yields an empty first word, while blanks at the end add none. Empty input
  // still gives one empty word, so a caller gets a first element even then.
  EXPECT_EQ(splitWords(" red"), (Words{"", "red"}));
  EXPECT_EQ(splitWords(""), (Words{""}));
  EXPECT_EQ(splitWords("a b  "), (Words{"a", "b"}));
  EXPECT_EQ(splitWords("a\tb c"), (Words{"a\tb", "c"}));    // only the blank separates
  EXPECT_EQ(splitWords("a \t b"), (Words{"a", "b"}));       // white space after a blank is skipped
  EXPECT_EQ(splitWords("\"x\" y"), (Words{"\"x\"", "y"}));  // only an enclosing pair goes
}

}  // namespace
}  // namespace cssfilter
