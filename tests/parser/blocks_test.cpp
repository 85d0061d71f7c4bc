#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser/blocks.h"
#include "tests/parser/sheet_dump.h"

namespace cssfilter {
namespace {

using testing::dumpDeclarations;
using testing::dumpSelector;

std::string selectorsOf(const std::string& text) {
    auto list = parseSelectorGroup(text);
    if (!list) return "(none)";
    std::string out;
    for (const auto& selector : *list) out += (out.empty() ? "" : " ") + dumpSelector(*selector);
    return out;
}

TEST(SelectorGroup, SplitsAtCommasAndTidiesEachPiece) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"h1, h2 ", "S[h1] S[h2]"},
        {"h1,,h2", "S[h1] S[h2]"},
        {",h1,h2,", "S[h1] S[h2]"},
        {"h1, ,h2", "S[h1] S[ ] S[h2]"},   // a one-blank piece stays one blank
        {"h1,  ,h2", "S[h1] S[] S[h2]"},   // two blanks are trimmed away
        {"h1, ", "S[h1] S[ ]"},
        {",", ""},
        {"", "(none)"},
        {"  div   p  ", "S[div p]"},
        {"div  >  p", "S[div>p]"},
        {"a + b", "S[a+b]"},
        {"ul > li + li", "S[ul>li+li]"},
        {"a > > b", "S[a>>b]"},
        {"a\x01,\x1f" "b", "S[a] S[b]"},   // control characters are skipped
        {"\x01", ""},                    // a piece of control characters alone is empty
        {"\x01 ", "S[ ]"},               // ... and what is left of it counts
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
    auto dot = selectorFromText("p#i.c");
    auto* d = dynamic_cast<DotSelector*>(dot.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->element, "p#i");
    EXPECT_EQ(d->className, "c");
    auto hash = selectorFromText("#main");
    auto* h = dynamic_cast<HashSelector*>(hash.get());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->element, "");
    EXPECT_EQ(h->idName, "main");
}

TEST(SelectorGroup, NormalizeLeavesShortPiecesAlone) {
    for (const std::string& piece : {std::string(" "), std::string("a"), std::string("")}) {
        std::string copy = piece;
        normalizeSelector(copy);
        EXPECT_EQ(copy, piece);
    }
}

std::string declarationsOf(const std::string& block) {
    auto list = parseDeclarationBlock(block);
    return list ? dumpDeclarations(*list) : "(none)";
}

// The pairs handed on, seen through properties that store what they get.
TEST(DeclarationBlock, FiltersNamesAndValues) {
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
        // Every white space byte inside a value becomes one blank.
        {"quotes: a\tb\r\n c", "quotes: a b   c"},
        {"quotes:\t\n x y", "quotes: x y"},
        // Name and value bytes on both sides of dropped ones are joined.
        {"quo tes: x", "quotes: x"},
        {"q!uo_tes: x!y z", "quotes: xy z"},
        {"quotes: x !", "quotes: x"},
    };
    for (const auto& [block, expected] : cases) EXPECT_EQ(declarationsOf(block), expected) << block;
}

}  // namespace
}  // namespace cssfilter
