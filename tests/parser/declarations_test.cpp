/*
 * Checks which longhands a property name and a value text add to a declaration list, in which
 * order, and which value then wins. The table tests share one helper that appends to a fresh list
 * and compares its dump, so the order of the declarations counts as much as their values. The last
 * test goes through parseStylesheet to the resolved style, where a later declaration replaces an
 * earlier one of the same longhand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/declaration.h"
#include "model/stylesheet.h"
#include "parser/declarations.h"
#include "parser/parser.h"
#include "tests/parser/sheet_dump.h"

namespace cssfilter {
namespace {

using testing::dumpDeclarations;

// An empty `appended` expects that nothing is added, whether the name is unknown ("colour") or the
// value is refused ("margin-top" with "0").
struct Case {
  std::string name;
  std::string value;
  std::string appended;  // dumpDeclarations of the list afterwards
};

void expectAppended(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Arena arena;
    // A new list for each case keeps earlier declarations out of the dump. The arena is declared
    // first and so outlives the list.
    DeclarationList list(arena);
    addDeclarations(list, c.name, c.value);
    EXPECT_EQ(dumpDeclarations(list), c.appended) << c.name << ": " << c.value;
  }
}

TEST(AddDeclarations, DispatchAndSingleShorthands) {
  // Whether case matters depends on the property: AUTO is accepted for top, but Disc in list-style
  // and Underline in text-decoration add nothing. The font-family cases keep just the first
  // family, and a comma inside quotes does not end it: "a, b", c gives a, b.
  expectAppended({
      {"color", "Red", "color: Red"},
      {"COLOR", "red", "color: red"},
      {"colour", "red", ""},
      {"color", "red important", ""},
      {"color", "red  ", "color: red"},
      {"top", "AUTO", "top: AUTO"},
      {"margin-top", "0", ""},
      {"quotes", "'a'", "quotes: a"},  // one pair of enclosing quotes goes when stored
      {"outline", "1px solid red", ""},
      {"background", "url(a.png) #FFF no-repeat", "background-color: #FFF"},
      {"background", "red blue", "background-color: red"},
      {"background", "transparent", ""},
      {"background", "rgb(1, 2, 3) fixed", "background-color: rgb(1,2,3)"},
      {"font-family", "'Times New Roman', serif", "font-family: Times New Roman"},
      {"font-family", "Arial, Helvetica", "font-family: Arial"},
      {"font-family", "Times New Roman , serif", "font-family: Times New Roman"},
      {"font-family", "Arial, 'Helvetica'", "font-family: Arial"},
      {"font-family", "\"a, b\", c", "font-family: a, b"},
      {"font-family", "'unclosed, x", "font-family: unclosed, x"},
      {"font-family", "'", ""},
      {"font-family", ", x", ""},
      {"list-style", "square inside", "list-style-type: square; list-style-position: inside"},
      {"list-style", "none", ""},
      {"list-style", "Disc", ""},
      {"list-style", "url(x.png) outside hebrew georgian",
       "list-style-position: outside; list-style-type: georgian"},
      {"text-decoration", "underline overline", "text-decoration: underline"},
      {"text-decoration", "line-through underline", "text-decoration: line-through underline"},
      {"text-decoration", "Underline", ""},
      {"text-decoration", "none double none", "text-decoration: none double none"},
  });
}

TEST(AddDeclarations, FontShorthand) {
  // Longhands come out in the order of the words, so "Arial 12px" puts the family before the size.
  // Keywords and sizes are stored in lower case (BOLD 12PX gives bold and 12px), while the family
  // keeps its capitals. "12px/18px" splits into size and line height; "12px/1.5" adds the size
  // alone.
  expectAppended({
      {"font", "italic bold 12px/18px Georgia, serif",
       "font-style: italic; font-weight: bold; font-size: 12px; line-height: 18px; font-family: "
       "Georgia"},
      {"font", "12px/1.5 Arial", "font-size: 12px; font-family: Arial"},
      {"font", "normal small-caps 10pt 'Courier New'",
       "font-style: normal; font-variant: small-caps; font-size: 10pt; font-family: Courier New"},
      {"font", "BOLD 12PX Verdana", "font-weight: bold; font-size: 12px; font-family: Verdana"},
      {"font", "12 Arial", "font-size: 12; font-family: Arial"},
      {"font", "large Arial", "font-family: large"},
      {"font", "12/14 Arial", "font-family: 12/14"},
      {"font", "inherit", "font-family: inherit"},
      {"font", "Arial 12px", "font-family: Arial; font-size: 12px"},
      {"font", "12px 'Font 900 Pro'",
       "font-size: 12px; font-family: Font 900 Pro; font-weight: 900"},
      {"font", "12px \"My Font", "font-size: 12px; font-family: My Font"},
      {"font", "petite-caps lighter 700 x",
       "font-variant: petite-caps; font-weight: lighter; font-weight: 700; font-family: x"},
      {"font", "oblique 12px/ Arial", "font-style: oblique; font-size: 12px; font-family: Arial"},
  });
}

TEST(AddDeclarations, BoxFamilyOrders) {
  // The number of values picks the sides and their order: one or two go top, bottom, right, left;
  // three go top, right, left, bottom; four go top, right, bottom, left; five add nothing. Each
  // side is checked on its own: "1px foo" still sets top and bottom, and only right and left are
  // missing.
  expectAppended({
      {"margin", "1px", "margin-top: 1px; margin-bottom: 1px; margin-right: 1px; margin-left: 1px"},
      {"margin", "1px 2px",
       "margin-top: 1px; margin-bottom: 1px; margin-right: 2px; margin-left: 2px"},
      {"padding", "1px 2px 3px",
       "padding-top: 1px; padding-right: 2px; padding-left: 2px; padding-bottom: 3px"},
      {"padding", "1px 2px 3px 4px",
       "padding-top: 1px; padding-right: 2px; padding-bottom: 3px; padding-left: 4px"},
      {"border-color", "red green blue black",
       "border-top-color: red; border-right-color: green; border-bottom-color: blue; "
       "border-left-color: black"},
      {"margin", "1px 2px 3px 4px 5px", ""},
      {"border-width", "thin",
       "border-top-width: thin; border-bottom-width: thin; border-right-width: thin; "
       "border-left-width: thin"},
      {"border-style", "SOLID none",
       "border-top-style: SOLID; border-bottom-style: SOLID; border-right-style: none; "
       "border-left-style: none"},
      {"margin", "1px foo", "margin-top: 1px; margin-bottom: 1px"},
      {"border-color", "solid", ""},
      {"margin", "rgb(1, 2, 3)", ""},
  });
}

TEST(AddDeclarations, BorderShorthands) {
  // A single side takes its words as they come, so "1px 3px" adds border-left-width twice. The
  // full border emits widths, then styles, then colors, each group spread over the sides by its
  // count as for margin: "solid 1px 2px 3px" gives right and left 2px. Five widths void only the
  // width group, and dashed is still stored. The words thin, medium and thick become 2px, 4px and
  // 6px.
  expectAppended({
      {"border-top", "thick dotted #f00",
       "border-top-width: 6px; border-top-style: dotted; border-top-color: #f00"},
      {"border-left", "1px 3px", "border-left-width: 1px; border-left-width: 3px"},
      {"border-bottom", "solid wavy blue", "border-bottom-style: solid; border-bottom-color: blue"},
      {"border-right", "THIN Dashed RED",
       "border-right-width: 2px; border-right-style: Dashed; border-right-color: RED"},
      {"border-top", "rgb(1, 2, 3) 1PX",
       "border-top-color: rgb(1,2,3)"},  // 1PX is no length as written
      {"border", "1px 2px solid red",
       "border-top-width: 1px; border-bottom-width: 1px; border-right-width: 2px; "
       "border-left-width: 2px; "
       "border-top-style: solid; border-bottom-style: solid; border-right-style: solid; "
       "border-left-style: solid; "
       "border-top-color: red; border-bottom-color: red; border-right-color: red; "
       "border-left-color: red"},
      {"border", "red medium",
       "border-top-width: 4px; border-bottom-width: 4px; border-right-width: 4px; "
       "border-left-width: 4px; "
       "border-top-color: red; border-bottom-color: red; border-right-color: red; "
       "border-left-color: red"},
      {"border", "1px 2px 3px 4px 5px dashed",
       "border-top-style: dashed; border-bottom-style: dashed; border-right-style: dashed; "
       "border-left-style: dashed"},
      {"border", "solid 1px 2px 3px",
       "border-top-width: 1px; border-right-width: 2px; border-left-width: 2px; "
       "border-bottom-width: 3px; "
       "border-top-style: solid; border-bottom-style: solid; border-right-style: solid; "
       "border-left-style: solid"},
      {"border", "wavy", ""},
  });
}

TEST(AddDeclarations, WordOrderWithinABorderDoesNotMatter) {
  Arena arena;
  // Only the order between kinds is free. Both texts have 1px before 2px; exchanging those would
  // exchange the widths of top and bottom with those of right and left.
  DeclarationList a(arena), b(arena);
  addDeclarations(a, "border", "red 1px solid 2px");
  addDeclarations(b, "border", "1px 2px solid red");
  EXPECT_EQ(dumpDeclarations(a), dumpDeclarations(b));
}

// The emission order decides which value wins when the style is resolved.
TEST(AddDeclarations, ResolutionKeepsTheLaterValue) {
  struct Resolved {
    std::string css;
    std::vector<std::pair<int16_t, std::string>> values;
  };
  // Only the ids listed are checked. For margin, 62 is the top, 61 the right, 60 the left and 59
  // the bottom. With "margin-top: 5px; margin: 1px 2px 3px" the shorthand comes later, so 62 ends
  // as 1px.
  const std::vector<Resolved> cases = {
      {"p { border: 1px solid red; border-top-color: blue }",
       {{24, "blue"}, {18, "red"}, {8, "red"}, {14, "red"}}},
      {"p { border-top-color: blue; border: 1px solid red }",
       {{24, "red"}, {18, "red"}, {8, "red"}, {14, "red"}}},
      {"p { border-left: 1px 3px }", {{16, "3px"}}},
      {"p { margin-top: 5px; margin: 1px 2px 3px }",
       {{62, "1px"}, {61, "2px"}, {60, "2px"}, {59, "3px"}}},
      {"p { margin: 1px; margin-left: 4px }", {{60, "4px"}, {62, "1px"}}},
      {"p { color: red } p { color: Blue }", {{32, "Blue"}}},
  };
  for (const auto& c : cases) {
    // parseStylesheet adds to the sheet it is given, so a shared one would let rules of earlier
    // cases show through.
    Stylesheet sheet;
    ASSERT_EQ(parseStylesheet(c.css.c_str(), &sheet), 0);
    const ResolvedStyle* style = sheet.getStyle("p");
    for (const auto& [id, value] : c.values)
      EXPECT_EQ(style->getValue(id), value) << c.css << " id " << id;
  }
}

}  // namespace
}  // namespace cssfilter
