/*
 * Checks the tables of CSS property names and value keywords in both directions, name to id and id
 * to name, along with initial values and inherited flags. Two lists written out by hand serve as
 * the reference: a property's id is its index, a keyword's id is its index plus one. Loops over
 * these lists cover each entry, and the smaller tests pin the edges: length limits, case, near
 * misses, null and ids out of range. Property names are matched without regard to case only
 * through lookupProperty; the other lookups tested want the exact bytes.
 */
#include "model/properties.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter {
namespace {

// The two lists, written out by id, independent of the tables under test.
const char* const kPropertyNames[] = {
    "background",
    "background-attachment",
    "background-color",
    "background-image",
    "background-position",
    "background-repeat",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-collapse",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-spacing",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "bottom",
    "caption-side",
    "clear",
    "clip",
    "color",
    "content",
    "counter-increment",
    "counter-reset",
    "cursor",
    "direction",
    "display",
    "empty-cells",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-size-adjust",
    "font-stretch",
    "font-style",
    "font-variant",
    "font-variant-caps",
    "font-weight",
    "height",
    "left",
    "letter-spacing",
    "line-height",
    "list-style",
    "list-style-image",
    "list-style-position",
    "list-style-type",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "marker-offset",
    "max-height",
    "max-width",
    "min-height",
    "min-width",
    "opacity",
    "orphans",
    "outline",
    "outline-color",
    "outline-style",
    "outline-width",
    "overflow",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "page",
    "page-break-after",
    "page-break-before",
    "page-break-inside",
    "position",
    "quotes",
    "right",
    "size",
    "table-layout",
    "text-align",
    "text-decoration",
    "text-decoration-color",
    "text-indent",
    "text-shadow",
    "text-transform",
    "top",
    "unicode-bidi",
    "vertical-align",
    "visibility",
    "white-space",
    "widows",
    "width",
    "word-spacing",
    "z-index",
};
// This catches a name left out or added on one side only. It says nothing of the order, which
// matters just as much, since a name moved by one place shifts the ids expected for its
// neighbours.
static_assert(std::size(kPropertyNames) == kPropertyCount);

// Index i holds the keyword of id i + 1.
const char* const kKeywordNames[] = {
    "inherit",
    "none",
    "hidden",
    "dotted",
    "dashed",
    "solid",
    "double",
    "groove",
    "ridge",
    "inset",
    "outset",
    "xx-small",
    "x-small",
    "small",
    "medium",
    "large",
    "x-large",
    "xx-large",
    "smaller",
    "larger",
    "italic",
    "oblique",
    "small-caps",
    "normal",
    "bold",
    "bolder",
    "lighter",
    "light",
    "100",
    "200",
    "300",
    "400",
    "500",
    "600",
    "700",
    "800",
    "900",
    "transparent",
    "repeat",
    "repeat-x",
    "repeat-y",
    "no-repeat",
    "baseline",
    "sub",
    "super",
    "top",
    "text-top",
    "middle",
    "bottom",
    "text-bottom",
    "left",
    "right",
    "center",
    "justify",
    "-konq-center",
    "outside",
    "inside",
    "disc",
    "circle",
    "square",
    "decimal",
    "decimal-leading-zero",
    "lower-roman",
    "upper-roman",
    "lower-greek",
    "lower-alpha",
    "lower-latin",
    "upper-alpha",
    "upper-latin",
    "hebrew",
    "armenian",
    "georgian",
    "cjk-ideographic",
    "hiragana",
    "katakana",
    "hiragana-iroha",
    "katakana-iroha",
    "inline",
    "block",
    "list-item",
    "run-in",
    "compact",
    "marker",
    "table",
    "inline-table",
    "table-row-group",
    "table-header-group",
    "table-footer-group",
    "table-row",
    "table-column-group",
    "table-column",
    "table-cell",
    "table-caption",
    "auto",
    "crosshair",
    "default",
    "pointer",
    "move",
    "e-resize",
    "ne-resize",
    "nw-resize",
    "n-resize",
    "se-resize",
    "sw-resize",
    "s-resize",
    "w-resize",
    "text",
    "wait",
    "help",
    "ltr",
    "rtl",
    "capitalize",
    "uppercase",
    "lowercase",
    "visible",
    "collapse",
    "above",
    "absolute",
    "always",
    "avoid",
    "below",
    "bidi-override",
    "blink",
    "both",
    "caption",
    "close-quote",
    "condensed",
    "crop",
    "cross",
    "embed",
    "expanded",
    "extra-condensed",
    "extra-expanded",
    "fixed",
    "hand",
    "hide",
    "higher",
    "icon",
    "invert",
    "landscape",
    "level",
    "line-through",
    "loud",
    "lower",
    "menu",
    "message-box",
    "mix",
    "narrower",
    "no-close-quote",
    "no-open-quote",
    "nowrap",
    "open-quote",
    "overline",
    "petite-caps",
    "portrait",
    "pre",
    "relative",
    "scroll",
    "semi-condensed",
    "semi-expanded",
    "separate",
    "show",
    "small-caption",
    "static",
    "static-position",
    "status-bar",
    "thick",
    "thin",
    "ultra-condensed",
    "ultra-expanded",
    "underline",
    "wider",
    "-konq-normal",
    "-konq-around-floats",
};
// The count here is also the highest keyword id, 174, because the ids start at 1.
static_assert(std::size(kKeywordNames) == kValueKeywordCount);

// Changes ASCII letters only, so a text without any, such as "100", comes back unchanged.
std::string upperCased(const char* text) {
  std::string upper = text;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

TEST(PropertyTableTest, EveryNameMapsToItsIdAndBack) {
  // The ids run from 0 to kPropertyCount - 1 without gaps, so one counter serves as list index and
  // expected id.
  for (size_t id = 0; id < kPropertyCount; ++id) {
    const char* name = kPropertyNames[id];
    EXPECT_EQ(lookupProperty(name), static_cast<int16_t>(id)) << name;
    const PropertyEntry* entry = findPropertyEntry(name, std::strlen(name));
    // An ASSERT, because the next line reads through the pointer; a miss must end the test here.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->id, static_cast<int32_t>(id)) << name;
    ASSERT_NE(propertyName(static_cast<int16_t>(id)), nullptr);
    EXPECT_STREQ(propertyName(static_cast<int16_t>(id)), name);
    // Only lookupProperty folds case.
    const std::string upper = upperCased(name);
    EXPECT_EQ(lookupProperty(upper.c_str()), static_cast<int16_t>(id)) << upper;
    // The exact lookup must refuse the same text that lookupProperty has just accepted. This check
    // relies on every property name having at least one letter to change.
    EXPECT_EQ(findPropertyEntry(upper.c_str(), upper.size()), nullptr) << upper;
  }
}

TEST(ValueKeywordTableTest, EveryKeywordMapsToItsIdAndBack) {
  for (size_t i = 0; i < kValueKeywordCount; ++i) {
    const char* name = kKeywordNames[i];
    // The shift by one leaves 0 free of any keyword: "inherit" at index 0 has id 1.
    const int32_t id = static_cast<int32_t>(i + 1);
    EXPECT_EQ(lookupValueKeyword(name), id) << name;
    const ValueKeywordEntry* entry = findValueKeywordEntry(name, std::strlen(name));
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->id, id) << name;
    EXPECT_STREQ(entry->name, name);
    const std::string upper = upperCased(name);
    // The numeric weights "100" to "900" have no upper case and would rightly be found, so they
    // are left out of the check for a miss. The comparison is of contents, as upper is a
    // std::string.
    if (upper != name) {
      EXPECT_EQ(lookupValueKeyword(upper.c_str()), -1) << upper;
    }
  }
}

// Texts shorter than the shortest name or longer than the longest are
// refused before any name is compared, even when their bytes begin a name.
TEST(PropertyLookupTest, LengthsOutsideTheNamesMiss) {
  const std::string longest = "text-decoration-color";  // 21 bytes, a property
  const std::string keyword = "decimal-leading-zero";   // 20 bytes, a keyword
  // The shortest name in both lists has 3 bytes. The pointer still leads to a complete, valid
  // name, so only the length argument can cause the miss; a lookup that read on to the terminating
  // zero would find the name and fail here.
  for (size_t length = 0; length < 3; ++length) {
    EXPECT_EQ(findPropertyEntry(longest.c_str(), length), nullptr) << length;
    EXPECT_EQ(findValueKeywordEntry(keyword.c_str(), length), nullptr) << length;
    EXPECT_EQ(lookupPropertyName(std::string_view("top", length)), -1) << length;
    EXPECT_EQ(lookupValueKeyword(std::string_view("pre", length)), -1) << length;
  }
  // The full length is found first, which shows that the misses above and the one below come from
  // the length and not from a wrong text.
  EXPECT_NE(findPropertyEntry(longest.c_str(), longest.size()), nullptr);
  EXPECT_EQ(lookupPropertyName(longest + "-"), -1);
  EXPECT_NE(findValueKeywordEntry(keyword.c_str(), keyword.size()), nullptr);
  EXPECT_EQ(lookupValueKeyword(keyword + "s"), -1);
  // The same limit through the entry that folds case, with a text far longer than any name.
  EXPECT_EQ(lookupProperty(std::string(300, 'a').c_str()), -1);
}

// A name with any one byte changed is no longer that name (the lookups
// compare names a word at a time, words overlapping at the end).
TEST(PropertyLookupTest, EveryByteOfANameCounts) {
  // Gives one copy of the name for each byte, with that byte replaced by q, or by x where it is a
  // q already, as in "quotes". Each copy therefore differs from the name and has the same length,
  // so the length check cannot reject it and the bytes must be compared.
  const auto variants = [](const char* name) {
    std::vector<std::string> out;
    for (size_t i = 0; name[i] != '\0'; ++i) {
      std::string changed = name;
      changed[i] = changed[i] == 'q' ? 'x' : 'q';
      out.push_back(changed);
    }
    return out;
  };
  // The check is against the name's own id and not for -1: all that is claimed is that the changed
  // text is not this name any more.
  for (size_t id = 0; id < kPropertyCount; ++id)
    for (const std::string& v : variants(kPropertyNames[id]))
      EXPECT_NE(lookupPropertyName(v), static_cast<int16_t>(id)) << v;
  for (size_t i = 0; i < kValueKeywordCount; ++i)
    for (const std::string& v : variants(kKeywordNames[i]))
      EXPECT_NE(lookupValueKeyword(std::string_view(v)), static_cast<int32_t>(i + 1)) << v;
}

TEST(PropertyTableTest, NamedIdsAgreeWithTheTable) {
  // The named constants are defined apart from the lists above, so this ties them to the tables at
  // the first and last property and the last keyword, with a few in between.
  EXPECT_EQ(lookupProperty("background"), kPropBackground);
  EXPECT_EQ(lookupProperty("font-size"), kPropFontSize);
  EXPECT_EQ(lookupProperty("z-index"), kPropZIndex);
  EXPECT_EQ(lookupValueKeyword("inside"), kValInside);
  EXPECT_EQ(lookupValueKeyword("700"), kVal700);
  EXPECT_EQ(lookupValueKeyword("-konq-around-floats"), kValKonqAroundFloats);
}

TEST(PropertyLookupTest, FoldsCaseAndRejectsUnknownNames) {
  // The 22 characters are one more than the longest property name. The byte 0xC9 is 'I' (0x49)
  // with the top bit set, so folding that dropped or ignored that bit would wrongly read
  // "font-size".
  const struct {
    const char* name;
    int16_t id;
  } cases[] = {
      {"Font-Size", 43},
      {"FONT-SIZE", 43},
      {"font-size", 43},
      {"fontsize", -1},
      {"", -1},
      {"abcdefghijklmnopqrstuv", -1},  // 22 characters
      {"font-size ", -1},
      {"font-siz", -1},
      {"Z-INDEX", 103},
      {"top", 95},
      {"font-s\xC9ze", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(lookupProperty(c.name), c.id) << c.name;
  // Null gives 0, which is also the id of "background", while the empty text gives -1. A caller
  // that must tell null from that property has to test the pointer itself.
  EXPECT_EQ(lookupProperty(nullptr), 0);
}

TEST(PropertyLookupTest, FindRequiresAnExactMatchOfTheGivenLength) {
  // The length rules over the terminating zero: only "to" is looked up here.
  EXPECT_EQ(findPropertyEntry("top", 2), nullptr);    // below 3
  EXPECT_EQ(findPropertyEntry("Color", 5), nullptr);  // no case folding
  EXPECT_EQ(findPropertyEntry("colors", 6), nullptr);
  // The longest name is accepted, one byte more is not.
  EXPECT_NE(findPropertyEntry("text-decoration-color", 21), nullptr);
  EXPECT_EQ(findPropertyEntry("text-decoration-colorx", 22), nullptr);
}

TEST(ValueKeywordLookupTest, MatchesExactlyAsWritten) {
  // Neither case nor a shared beginning is forgiven: "insid" and "insidee" are one byte off
  // "inside" on either side. "zzz" and "aaa" have an allowed length and still match nothing.
  const struct {
    const char* text;
    int32_t id;
  } cases[] = {
      {"inside", 57},
      {"Inside", -1},
      {"700", 35},
      {"-konq-center", 55},
      {"", -1},
      {"in", -1},
      {"insid", -1},
      {"insidee", -1},
      {"decimal-leading-zero", 62},
      {"decimal-leading-zeros", -1},
      {"-konq-around-floats", 174},
      {"zzz", -1},
      {"aaa", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(lookupValueKeyword(c.text), c.id) << c.text;
  // Cut to 5 bytes the text is "insid", which is no keyword although the whole string is.
  EXPECT_EQ(findValueKeywordEntry("inside", 5), nullptr);
}

TEST(PropertyReverseLookupTest, IdsOutsideTheTableGiveNull) {
  // Both ends of the valid range are checked with their outer neighbours. Since -1 is what a
  // failed lookup returns, such a result can be passed straight on and gives null, not a read
  // before the table.
  EXPECT_STREQ(propertyName(0), "background");
  EXPECT_STREQ(propertyName(103), "z-index");
  EXPECT_EQ(propertyName(104), nullptr);
  EXPECT_EQ(propertyName(-1), nullptr);
  EXPECT_EQ(propertyInitialValue(104), nullptr);
  EXPECT_EQ(propertyInitialValue(-1), nullptr);
}

TEST(PropertyInitialValueTest, GivesTheInitialValuesAndInheritedFlags) {
  EXPECT_STREQ(propertyInitialValue(kPropFontSize), "medium");
  EXPECT_STREQ(propertyInitialValue(kPropDisplay), "inline");
  EXPECT_STREQ(propertyInitialValue(kPropListStyleType), "disc");
  EXPECT_STREQ(propertyInitialValue(kPropOpacity), "1.0");
  EXPECT_EQ(initialValueText(kPropFontSize), "medium");
  // Where propertyInitialValue gives null for a bad id, initialValueText gives an empty text, so
  // its result can be used without a null check.
  EXPECT_EQ(initialValueText(104), "");
  EXPECT_EQ(initialValueText(-1), "");

  // This takes a name, not an id, and wants it exactly as in the table. An unknown, differently
  // cased or null name gives false, the same answer as for a property that is not inherited.
  EXPECT_TRUE(propertyInherited("color"));
  EXPECT_TRUE(propertyInherited("font-family"));
  EXPECT_FALSE(propertyInherited("margin-top"));
  EXPECT_FALSE(propertyInherited("Color"));  // no case folding
  EXPECT_FALSE(propertyInherited("nothing"));
  EXPECT_FALSE(propertyInherited(nullptr));
}

}  // namespace
}  // namespace cssfilter
