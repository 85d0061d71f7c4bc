/*
 * Checks how selector groups and declaration blocks are cut up and filtered, by rendering each
 * parse result as one string and comparing strings. Two helpers each own a throwaway arena, call
 * the parser and dump the list. Tables pin exact results; seeded random texts are then read twice,
 * as they are and with their control bytes removed, and both readings must match.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "parser/blocks.h"
#include "tests/parser/sheet_dump.h"

namespace cssfilter {
namespace {

using testing::dumpDeclarations;
using testing::dumpSelector;

// A null list becomes "(none)" and a list without selectors the empty string, which keeps two
// outcomes apart: "" gives "(none)", while "," gives "". The dump is built before the local arena
// goes out of scope.
std::string selectorsOf(const std::string& text) {
  Arena arena;
  const SelectorList* list = parseSelectorGroup(arena, text);
  if (!list) return "(none)";
  std::string out;
  for (const auto& selector : *list) out += (out.empty() ? "" : " ") + dumpSelector(*selector);
  return out;
}

TEST(SelectorGroup, SplitsAtCommasAndTidiesEachPiece) {
  // The letter tells the kind of selector: in "p#i.c" the dot decides although '#' comes first, so
  // it is a D. A piece is dropped only if it is empty before trimming: ",," adds no selector, but
  // the two blanks in "h1,  ,h2" still leave an S[].
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"h1, h2 ", "S[h1] S[h2]"},
      {"h1,,h2", "S[h1] S[h2]"},
      {",h1,h2,", "S[h1] S[h2]"},
      {"h1, ,h2", "S[h1] S[ ] S[h2]"},  // a one-blank piece stays one blank
      {"h1,  ,h2", "S[h1] S[] S[h2]"},  // two blanks are trimmed away
      {"h1, ", "S[h1] S[ ]"},
      {",", ""},
      {"", "(none)"},
      {"  div   p  ", "S[div p]"},
      {"div  >  p", "S[div>p]"},
      {"a + b", "S[a+b]"},
      {"ul > li + li", "S[ul>li+li]"},
      {"a > > b", "S[a>>b]"},
      {"a\x01,\x1f"
       "b",
       "S[a] S[b]"},         // control characters are skipped
      {"\x01\n", "(none)"},  // a text of control characters alone is empty
      {"a,\x01", "S[a]"},    // ... and so is such a piece
      {"\x01 ", "S[ ]"},     // ... and what is left of it counts
      {"x\x01 ", "S[x]"},
      {"a\x01 \x01 b", "S[a b]"},
      {"\tdiv\t>\tp", "S[div>p]"},
      {" p.note ", "D[p.note]"},
      {"p.a b", "D[p.a b]"},
      {"*", "W[*]"},
      {"* ", "W[*]"},
      {"*.x", "D[*.x]"},
      {".note", "D[.note]"},
      {"p.a.b", "D[p.a.b]"},
      {"p.", "D[p.]"},
      {"p#i.c", "D[p#i.c]"},
      {"#main", "H[#main]"},
      {"p#main", "H[p#main]"},
      {"p#", "H[p#]"},
      {"a:hover, a[href], div p", "S[a:hover] S[a[href]] S[div p]"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(selectorsOf(text), expected) << text;
}

TEST(SelectorGroup, ClassAndIdPartsAreKeptApart) {
  Arena arena;
  // The cast yields null for another kind of selector, so the ASSERT has to come before the fields
  // are read. The split is at the dot, which leaves "p#i" whole as the element.
  auto* d = dynamic_cast<DotSelector*>(selectorFromText(arena, "p#i.c"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->element, "p#i");
  EXPECT_EQ(d->className, "c");
  auto* h = dynamic_cast<HashSelector*>(selectorFromText(arena, "#main"));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->element, "");
  EXPECT_EQ(h->idName, "main");
}

TEST(SelectorGroup, NormalizeLeavesShortPiecesAlone) {
  // normalizeSelector edits its argument, so a copy is compared with the original. The lone blank
  // kept here is what the table above shows as S[ ].
  for (const std::string& piece : {std::string(" "), std::string("a"), std::string("")}) {
    std::string copy = piece;
    normalizeSelector(copy);
    EXPECT_EQ(copy, piece);
  }
}

// Null and empty differ here too: an empty block gives "(none)", while "x", which has no colon,
// gives a list with nothing in it.
std::string declarationsOf(const std::string& block) {
  Arena arena;
  const DeclarationList* list = parseDeclarationBlock(arena, block);
  return list ? dumpDeclarations(*list) : "(none)";
}

// The pairs handed on, seen through properties that store what they get.
TEST(DeclarationBlock, FiltersNamesAndValues) {
  // The quotes property takes nearly free text, so its dump shows what the filter lets through.
  // With '!' filtered out, "red !important" becomes "red important": quotes stores it, color
  // refuses it. Colons inside a value go as well, so a forgotten ';' runs two declarations
  // together into one value.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "(none)"},
      {"x", ""},
      {"color: red ", "color: red"},
      {"color:red;font-size:12pt", "color: red; font-size: 12pt"},
      {"color: red !important", ""},
      {"quotes: red !important", "quotes: red important"},
      {"margin-top: -1.5em; width: 50%; color: #FF0000; color: rgb(1, 2, 3)",
       "margin-top: -1.5em; width: 50%; color: #FF0000; color: rgb(1, 2, 3)"},
      {"font: 12pt/14pt serif", "font-size: 12pt; line-height: 14pt; font-family: serif"},
      {"color:: red", "color: red"},
      {"quotes: url(http://x/a.png)", "quotes: url(http//x/a.png)"},
      {"font-family: \"A B\", 'C'", "font-family: A B"},
      {"COLOR: Red", "color: Red"},
      {"qu_otes: x", "quotes: x"},
      {"*zoom: 1", ""},
      {"font-family: Caf\xE9", "font-family: Caf"},
      {"qu\xE9otes: x", "quotes: x"},
      {"color red;", ""},
      {": red;", ""},
      {"color:;", ""},
      {"quotes: red font-size: 12pt", "quotes: red font-size 12pt"},
      {"quotes: 1px  2px", "quotes: 1px  2px"},
      {"quotes: a+b=c_d@e\\f[g]{h}<i>*j", "quotes: abcdefghij"},
      {"  quotes  :   x", "quotes: x"},
      {"quotes: x;;; ;color:blue", "quotes: x; color: blue"},
      // Control bytes, white space other than ' ' among them, count as absent.
      {"quotes: a\tb\r\n c", "quotes: ab c"},
      {"quotes:\t\n x y", "quotes: x y"},
      {"co\nlor\t:\x01re\nd\x7f;\n", "color: red"},
      {"\n\x01\t", "(none)"},
      // Name and value bytes on both sides of dropped ones are joined.
      {"quo tes: x", "quotes: x"},
      {"q!uo_tes: x!y z", "quotes: xy z"},
      {"quotes: x !", "quotes: x"},
  };
  for (const auto& [block, expected] : cases) EXPECT_EQ(declarationsOf(block), expected) << block;
}

// Random texts built from pieces that steer the readers, with control bytes
// anywhere: in names and values, around ':' ';' ',' and the combinators,
// inside quotes and rgb() calls, and texts of nothing else.
std::string randomText(std::mt19937& random, const std::vector<std::string>& pieces) {
  static const std::vector<std::string> controls = {"\n", "\t",   "\r",   "\v",
                                                    "\f", "\x01", "\x1f", "\x7f"};
  std::string text;
  // About one text in twenty is control bytes alone. The count runs from 0 to 23, so a text may
  // also be empty. The generator is taken by reference, so that rounds continue its sequence
  // instead of repeating one text.
  const bool onlyControls = random() % 20 == 0;
  const size_t count = random() % 24;
  for (size_t i = 0; i < count; ++i) {
    if (onlyControls || random() % 3 == 0) {
      text += controls[random() % controls.size()];
    } else {
      text += pieces[random() % pieces.size()];
    }
  }
  return text;
}

std::string withoutControlBytes(const std::string& text) {
  std::string out;
  // Where char is signed, 0xE9 is negative and so below 0x20; without the test for c >= 0 it would
  // be taken out like a control byte.
  for (char c : text)
    if (!((c >= 0 && c < 0x20) || c == 0x7F)) out.push_back(c);
  return out;
}

// Reading a block with its control bytes gives what reading it with them
// taken out first gives.
TEST(DeclarationBlock, ReadsControlBytesAsAbsent) {
  // "co" and "lor" are halves of a name: a control byte drawn between them must still leave
  // "color".
  const std::vector<std::string> pieces = {
      "color",     "co",         "lor",        "quotes",    "font-family",
      "margin",    "background", "border",     "font",      "text-decoration",
      ":",         ";",          " ",          "  ",        "red",
      "Red",       "#fff",       "1px",        "2em",       "rgb(",
      "rgba(",     ")",          ",",          "1",         "0.5",
      "'",         "\"",         "Arial",      "Times New", "!",
      "important", "-",          "url(x.png)", "solid",     "bold",
      "12px/1.5",  "\xe9"};
  std::mt19937 random(99);
  for (int round = 0; round < 20000; ++round) {
    const std::string block = randomText(random, pieces);
    EXPECT_EQ(declarationsOf(block), declarationsOf(withoutControlBytes(block))) << block;
  }
}

// The same for selector texts.
TEST(SelectorGroup, ReadsControlBytesAsAbsent) {
  // Blanks come single and double because trimming treats them differently; a control byte beside
  // a lone blank must not make it count as two.
  const std::vector<std::string> pieces = {"a",  "div", "p",  ".", "#",   "*", ",",
                                           ", ", " ",   "  ", ">", " > ", "+", "note",
                                           "x1", ":",   "[",  "]", "\xe9"};
  std::mt19937 random(17);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = randomText(random, pieces);
    EXPECT_EQ(selectorsOf(text), selectorsOf(withoutControlBytes(text))) << text;
  }
}

}  // namespace
}  // namespace cssfilter
