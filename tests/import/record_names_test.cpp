// Every distinct selector text of a sheet gets one record, in the order in
// which the texts first come, also when the records move into the result
// block in several batches and a name comes again after its record moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "import/importer.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "platform/win.h"
#include "tests/support/result_decoder.h"

namespace cssfilter {
namespace {

// Names that repeat and nearly repeat: case, a blank, a class or id part, a
// chain; every rule takes one to four of them.
const char* const kNames[] = {"p",     "P",  "p ",    "p.note", "p.Note", "P.note",  "p#a",
                              "h1",    "H1", "h1,h1", "*",      "div p",  "ul > li", "td",
                              "table", "li", "a.b.c", "x#y.z",  "span",   ".note",   "#a"};

// Declarations of every kind the import reads, merged (later ones win) or
// walked one by one (margins, borders, paddings).
const char* const kDeclarations[] = {"color: red",
                                     "color: #00f",
                                     "background-color: rgb(1, 2, 3)",
                                     "background: #fff url(x.png)",
                                     "display: block",
                                     "display: inline",
                                     "display: none",
                                     "display: table-cell",
                                     "display: list-item",
                                     "display: table",
                                     "margin: 1px 2em",
                                     "margin-left: 3pt",
                                     "margin-top: -1in",
                                     "padding: 1px 2px 3px 4px",
                                     "padding-left: 5mm",
                                     "border: 1px solid red",
                                     "border-left: 2px double #123456",
                                     "border-width: thin thick",
                                     "border-style: dotted",
                                     "border-color: red blue",
                                     "font: bold 12pt/1.5 Arial",
                                     "font-family: 'Times New Roman', serif",
                                     "font-size: x-large",
                                     "font-weight: 700",
                                     "font-style: italic",
                                     "text-align: center",
                                     "text-indent: 2em",
                                     "line-height: 1.2em",
                                     "text-decoration: underline line-through",
                                     "list-style: square inside",
                                     "list-style-type: decimal",
                                     "vertical-align: middle",
                                     "width: 50%",
                                     "height: 10px",
                                     "float: left",
                                     "page-break-before: always",
                                     "white-space: nowrap",
                                     "z-index: 5",
                                     "opacity: 0.5",
                                     "direction: rtl",
                                     "position: absolute",
                                     "left: 1px",
                                     "top: 2px",
                                     "clear: both",
                                     "letter-spacing: 1px",
                                     "text-transform: uppercase",
                                     "font-variant: small-caps",
                                     "visibility: hidden",
                                     "border-collapse: collapse",
                                     "caption-side: bottom",
                                     "empty-cells: hide",
                                     "table-layout: fixed"};

std::string randomSheet(std::mt19937& random, int rules) {
  std::string text;
  for (int r = 0; r < rules; ++r) {
    const unsigned names = 1 + random() % 4;
    for (unsigned n = 0; n < names; ++n) {
      if (n != 0) text += ", ";
      text += kNames[random() % std::size(kNames)];
    }
    text += " {";
    const unsigned declarations = random() % 7;
    for (unsigned d = 0; d < declarations; ++d) {
      text += kDeclarations[random() % std::size(kDeclarations)];
      text += "; ";
    }
    text += "}\n";
  }
  return text;
}

// The selector texts of the parsed sheet, each once, in document order.
std::vector<std::u16string> distinctSelectorTexts(const std::string& text) {
  Stylesheet sheet;
  std::vector<std::u16string> names;
  if (parseStylesheet(text.c_str(), &sheet) != 0) return names;
  std::set<std::string, std::less<>> seen;
  for (const Rule* rule : sheet.rules) {
    for (const Selector* selector : rule->selectors) {
      const std::string name(selector->text());
      if (seen.insert(name).second) names.emplace_back(name.begin(), name.end());
    }
  }
  return names;
}

void expectOneRecordPerText(const std::string& text) {
  HGLOBAL block = nullptr;
  if (ZV_Import(0, 0, text.c_str(), &block, 0, 0) != 0) {  // a sheet without rules
    EXPECT_TRUE(distinctSelectorTexts(text).empty());
    return;
  }
  test::DecodedResult result;
  std::string error;
  EXPECT_TRUE(test::decodeResultBlock(block, result, error)) << error;
  GlobalFree(block);
  std::vector<std::u16string> names;
  for (const test::DecodedRecord& record : result.records) names.push_back(record.name);
  EXPECT_EQ(names, distinctSelectorTexts(text));
}

TEST(RecordNamesTest, SmallRandomSheets) {
  std::mt19937 random(20261227);
  for (int i = 0; i < 300; ++i) {
    const std::string text = randomSheet(random, 1 + static_cast<int>(random() % 30));
    expectOneRecordPerText(text);
    if (HasFailure()) FAIL() << "sheet " << i << ":\n" << text;
  }
}

TEST(RecordNamesTest, SheetsWhoseRecordsOutgrowTheWorkBuffer) {
  // Many distinct names as well as the repeated ones: the records move into
  // the result block in several batches, and names written before a batch
  // moved must still be found.
  std::mt19937 random(7);
  for (int i = 0; i < 3; ++i) {
    std::string text = randomSheet(random, 300);
    for (int n = 0; n < 400; ++n) {
      text += 'c';
      text += std::to_string(random() % 300);
      text += " { color: red; margin: 1px }\n";
    }
    text += randomSheet(random, 300);
    expectOneRecordPerText(text);
  }
}

}  // namespace
}  // namespace cssfilter
