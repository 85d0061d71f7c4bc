#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/stylesheet.h"
#include "parser/parser.h"
#include "parser/scanner.h"
#include "tests/parser/sheet_dump.h"

namespace cssfilter {
namespace {

using testing::loadFixtureCases;
using testing::parseAndDump;

// The chunks that the rule loop would see: the chunk after every nextChunk
// call that ends in InRuleBlock (a selector text) or BlockComplete (a block
// text), tagged "sel:" or "block:".
std::vector<std::string> chunksOf(const std::string& css) {
  ParserState state;
  std::vector<std::string> chunks;
  if (!setInput(state, css.c_str())) return chunks;
  state.scanState = ScanState::ExpectSelector;
  do {
    nextChunk(state);
    if (state.scanState == ScanState::InRuleBlock)
      chunks.push_back("sel:" + std::string(state.chunk));
    if (state.scanState == ScanState::BlockComplete) {
      chunks.push_back("block:" + std::string(state.chunk));
      state.scanState = ScanState::ExpectSelector;
    }
  } while (!atEnd(state));
  return chunks;
}

TEST(Scanner, CutsSelectorAndBlockTexts) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"h1, h2 { color: red }", {"sel:h1, h2 ", "block:color: red "}},
      {"h1 /* a */ { color: /* b */ red }", {"sel:h1  ", "block:color:  red "}},
      {"h1<!--x {", {"sel:h1x "}},
      // control bytes stay (the readers of the chunks take them as absent)
      {"h1\nh2 { margin: 1px\t2px }", {"sel:h1\nh2 ", "block:margin: 1px\t2px "}},
      {"@media print { p { color: red } } h1 { color: blue }",
       {"block:p { color: red ", "sel:} h1 ", "block:color: blue "}},
      {"h1 { color: red", {"sel:h1 ", "block:color: red"}},
      {"h1;h2 {a}", {"sel:h2 ", "block:a"}},
      // white space after a ';' stays in the next selector text
      {"h1; h2 {a}", {"sel: h2 ", "block:a"}},
      // a comment at the start of a chunk keeps the white space after it
      {"/* c */ h1 {a}", {"sel: h1 ", "block:a"}},
      {"a {\x01\x7f\x1f b}", {"sel:a ", "block:\x01\x7f\x1f b"}},
  };
  for (const auto& [css, expected] : cases) EXPECT_EQ(chunksOf(css), expected) << css;
}

// A chunk that is one unbroken run of the input is handed on as a view of
// it, control bytes and all; a skipped comment token inside it joins its
// pieces in a copy. The bytes of a comment token's tail ('*', '!', '>') and
// of its head ('/', '<', '-') are plain wherever they begin no token.
TEST(Scanner, ChunksViewTheInputUnlessPiecesAreJoined) {
  struct Case {
    std::string css;
    std::string chunk;  // of the first nextChunk
    bool view;
  };
  const std::vector<Case> cases = {
      {"div.note > p, #main {", "div.note > p, #main ", true},
      {"a-b<c/d*e!f>g {", "a-b<c/d*e!f>g ", true},
      {"a--> {", "a ", false},   // "-->" with more than four bytes left
      {"ab-->", "ab-->", true},  // "-->" with three bytes left is plain
      {"a-->b", "a-->b", true},  // ... and with four
      {"a-->bc", "abc", false},  // ... but not with five
      {"a<!--", "a<!--", true},
      {"a<!--b", "ab", false},
      {"a/*", "a", true},  // an unclosed comment runs to the end
      {"a/* x */b {", "ab ", false},
      {"/* x */a {", "a ", true},  // a comment before the chunk breaks no run
      {"a*/b {", "a*/b ", true},
      {"a\nb {", "a\nb ", true},
      {"a\x01\x7f {", "a\x01\x7f ", true},
      {"a<!--<!--bc {", "a<!--bc ", false},  // one "<!--" is skipped, the next one kept
      {"a@b {", "a@b ", true},               // an at-rule's text is a chunk like any other
      {"h1 { color: red; -->x }", "h1 ", true},
      // a long chunk joined piece by piece
      {std::string(300, 'a') + "/**/" + std::string(300, 'b') + "/* x */" + std::string(300, 'c') +
           "{",
       std::string(300, 'a') + std::string(300, 'b') + std::string(300, 'c'), false},
  };
  for (const auto& c : cases) {
    ParserState state;
    ASSERT_TRUE(setInput(state, c.css.c_str()));
    nextChunk(state);
    EXPECT_EQ(state.chunk, c.chunk) << c.css;
    const bool inInput =
        state.chunk.data() >= c.css.data() && state.chunk.data() < c.css.data() + c.css.size();
    EXPECT_EQ(inInput, c.view) << c.css;
  }
}

// A byte-at-a-time scanner written straight from the rules, to hold the fast
// scanner (which appends runs of bytes) against.
struct ReferenceScanner {
  std::string in;
  size_t pos = 0;
  ScanState state = ScanState::ExpectSelector;
  std::string chunk;

  bool end() const { return pos >= in.size(); }
  static bool space(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
  bool at(size_t offset, const char* text) const {
    return in.compare(pos + offset, std::strlen(text), text) == 0;
  }

  void skipComments() {
    while (in.size() - pos >= 2 && at(0, "/*")) {
      size_t close = in.find("*/", pos + 2);
      pos = close == std::string::npos ? in.size() : close + 2;
    }
    if (in.size() - pos >= 5) {
      if (at(0, "<!--")) pos += 4;
      if (in.size() - pos >= 3 && at(0, "-->")) pos += 3;
    }
  }

  void next() {
    chunk.clear();
    while (!end() && space(in[pos])) ++pos;
    if (end()) return;
    bool done = false;
    while (!done && !end()) {
      skipComments();
      if (state == ScanState::ExpectSelector) {
        chunk.clear();
        while (!end() && in[pos] != '{' && in[pos] != ';') {
          skipComments();
          if (!end() && in[pos] != '{' && in[pos] != ';') {
            if (in[pos] == '@') state = ScanState::InAtRule;
            chunk.push_back(in[pos]);
            ++pos;
          }
        }
        if (end()) {
          done = true;
        } else if (state == ScanState::InAtRule && in[pos] == ';') {
          state = ScanState::ExpectSelector;
          ++pos;
          if (!end() && in[pos] == '}') ++pos;
          done = true;
        } else if (in[pos] == '{') {
          state =
              chunk.find('@') != std::string::npos ? ScanState::InAtRule : ScanState::InRuleBlock;
          ++pos;
          done = true;
        } else {
          ++pos;
        }
      } else {
        chunk.clear();
        while (!end() && in[pos] != '}') {
          skipComments();
          if (end() || in[pos] == '}') break;
          chunk.push_back(in[pos]);
          ++pos;
        }
        state = ScanState::BlockComplete;
        if (!end()) ++pos;
        done = true;
      }
    }
  }
};

// Every chunk, state and position of the fast scanner on `text` are those of
// the byte-at-a-time one.
void expectSameChunks(const std::string& text) {
  ParserState fast;
  ASSERT_TRUE(setInput(fast, text.c_str()));
  ReferenceScanner slow;
  slow.in = text;
  do {
    nextChunk(fast);
    slow.next();
    ASSERT_EQ(fast.chunk, slow.chunk) << text;
    ASSERT_EQ(fast.scanState, slow.state) << text;
    ASSERT_EQ(fast.scanPos, slow.pos) << text;
    if (slow.state == ScanState::BlockComplete)
      fast.scanState = slow.state = ScanState::ExpectSelector;
  } while (!atEnd(fast));
}

TEST(Scanner, AgreesWithAByteAtATimeScanner) {
  std::mt19937 random(7);
  const std::vector<std::string> pieces = {"{",
                                           "}",
                                           ";",
                                           "@",
                                           "/*",
                                           "*/",
                                           "<!--",
                                           "-->",
                                           "/",
                                           "*",
                                           "<",
                                           "-",
                                           "!",
                                           ">",
                                           "a",
                                           "b",
                                           " ",
                                           "\t",
                                           "\n",
                                           "\x01",
                                           "\x7f",
                                           "\xe9",
                                           "plain run of bytes"};
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    size_t count = 1 + random() % 30;
    for (size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    expectSameChunks(text);
  }
}

// The scanner tests many bytes at once where it can and one at a time near
// the end of the text: each byte value, at each place in a block, in a
// selector text and in a block text.
TEST(Scanner, AgreesForEveryByteAnywhere) {
  for (int byte = 1; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    for (size_t at : {0, 1, 7, 14, 15, 16, 17, 31}) {
      expectSameChunks(std::string(at, 'x') + c + std::string(40 - at, 'y') + "{" +
                       std::string(at, 'p') + c + std::string(40 - at, 'q') + "} z" + c);
    }
  }
}

TEST(Scanner, RecognisesHtmlDocumentsOnlyAtTheVeryStart) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"<html>", true},       {"<HtMl", true},     {"<!DOCTYPE html>", true},
      {"<!doctype", true},    {"<html", true},     {" <html>", false},
      {"<htm", false},        {"<!doctyp", false}, {"\xEF\xBB\xBF<html>", false},
      {"/* */<html>", false},
  };
  for (const auto& [css, html] : cases) {
    ParserState state;
    setInput(state, css.c_str());
    EXPECT_EQ(isHtmlDocument(state), html) << css;
  }
}

TEST(Scanner, SkipCommentsPassesCommentsThenEachMarkerOnce) {
  struct Case {
    std::string text;
    size_t stopsAt;
  };
  const std::vector<Case> cases = {
      {"/* a *//* b */x", 14},
      {"/* a */ /* b */", 7},  // white space between comments stops
      {"/* never closed", 15},
      {"/*/ x */y", 8},
      {"/**/", 4},
      {"<!---->xy", 7},  // "<!--" then "-->"
      {"--><!--xy", 3},  // "-->" first: "<!--" is not looked for again
      {"<!--x", 4},
      {"<!--", 0},  // fewer than five bytes left
      {"-->ab", 3},
      {"-->a", 0},
      {"<!--ab", 4},  // after "<!--" fewer than three bytes left
      {"/* c */<!--x-->", 11},
  };
  for (const auto& c : cases) {
    ParserState state;
    setInput(state, c.text.c_str());
    skipComments(state);
    EXPECT_EQ(state.scanPos, c.stopsAt) << c.text;
  }
}

TEST(Parser, RefusesEmptyText) {
  Stylesheet sheet;
  EXPECT_EQ(parseStylesheet("", &sheet), -1);
  EXPECT_TRUE(sheet.rules.empty());
}

TEST(Parser, StylesheetFixtures) {
  auto cases = loadFixtureCases(CSSFILTER_SOURCE_DIR "/tests/parser/fixtures/stylesheets.txt");
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) EXPECT_EQ(parseAndDump(c.css), c.expected) << "case: " << c.name;
}

TEST(Parser, AddsToTheCallersSheet) {
  Stylesheet sheet;
  ASSERT_EQ(parseStylesheet("h1 { color: red }", &sheet), 0);
  ASSERT_EQ(parseStylesheet("h1 { color: blue } h2 { color: green }", &sheet), 0);
  ASSERT_EQ(sheet.rules.size(), 3u);
  EXPECT_EQ(sheet.getStyle("h1")->getValue(32), "blue");
}

// Any bytes at all: the parse ends, stays inside its buffers and keeps only
// validated longhands.
TEST(Parser, RandomBytesParseSafely) {
  std::mt19937 random(20240611);
  // Bytes weighted towards the characters that steer the scanner.
  const std::string steering = "{};:@/*<!->,.#'\" \t\n";
  std::string text;
  text.reserve(4 << 20);
  while (text.size() < (4u << 20)) {
    uint32_t r = random();
    char c =
        (r & 3) == 0 ? steering[(r >> 8) % steering.size()] : static_cast<char>((r >> 16) & 0xFF);
    if (c == '\0') c = 'x';
    text.push_back(c);
  }
  Stylesheet sheet;
  ASSERT_EQ(parseStylesheet(text.c_str(), &sheet), 0);
  for (const auto& rule : sheet.rules)
    for (const auto& declaration : rule->declarations) {
      EXPECT_GE(declaration->id(), 0);
      EXPECT_LT(declaration->id(), 104);
    }
}

TEST(Parser, LongRealisticTextsParseInLinearTime) {
  std::string unit =
      "/* note */ h1, p.note > em { color: red; margin: 1px 2px; font: bold 12px Arial }\n";
  std::string small, large;
  for (int i = 0; i < 1000; ++i) small += unit;
  for (int i = 0; i < 10000; ++i) large += unit;
  auto timeOf = [](const std::string& css) {
    auto start = std::chrono::steady_clock::now();
    Stylesheet sheet;
    parseStylesheet(css.c_str(), &sheet);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  Stylesheet sheet;
  ASSERT_EQ(parseStylesheet(large.c_str(), &sheet), 0);
  EXPECT_EQ(sheet.rules.size(), 10000u);
  double t1 = timeOf(small), t2 = timeOf(large);
  // Ten times the text may not take a hundred times as long.
  EXPECT_LT(t2, 100 * t1 + 0.05);
}

TEST(Parser, ParsesOnTwoThreadsIndependently) {
  std::string a, b;
  for (int i = 0; i < 5000; ++i) {
    a += "a" + std::to_string(i) + " { color: red }";
    b += "b" + std::to_string(i) + " { margin-top: 1px } @import x;";
  }
  Stylesheet sa, sb;
  std::thread ta([&] { parseStylesheet(a.c_str(), &sa); });
  std::thread tb([&] { parseStylesheet(b.c_str(), &sb); });
  ta.join();
  tb.join();
  ASSERT_EQ(sa.rules.size(), 5000u);
  ASSERT_EQ(sb.rules.size(), 5000u);
  EXPECT_EQ(sa.rules[4999]->selectors[0]->text(), "a4999");
  EXPECT_EQ(sb.rules[4999]->selectors[0]->text(), "b4999");
}

}  // namespace
}  // namespace cssfilter
