#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cssfilter {

class Stylesheet;

// Where the scanner stands between two chunks.
enum class ScanState : int32_t {
  ExpectSelector = 1,  // between rules: a selector text or an at-rule statement comes next
  InRuleBlock = 2,     // a '{' ended a selector text: that rule's block text comes next
  BlockComplete = 4,   // a block text was collected, up to its '}' or the end of the text
  InAtRule = 6,        // an '@' was met: ';' ends a statement, '{' opens an at-rule's block
};

// The state of one parse. Each parse makes its own, so parses on different
// threads share nothing.
struct ParserState {
  std::string_view input;  // the CSS text up to its first NUL byte (the caller's bytes)
  size_t scanPos = 0;      // next byte to examine; never beyond the end
  ScanState scanState = ScanState::ExpectSelector;
  // What the last nextChunk collected: a view of the input while the chunk
  // is one unbroken run of it, else of the start of chunkCopy, where its
  // pieces were joined (a skipped comment breaks the run). chunkCopy is
  // room for that, often longer than the chunk. Control bytes stay in the
  // chunk: the selector and block readers take them as absent.
  std::string_view chunk;
  std::string chunkCopy;
  bool chunkCopied = false;  // whether `chunk` views chunkCopy
};

bool setInput(ParserState& state, const char* text);
bool atEnd(const ParserState& state);
bool isHtmlDocument(const ParserState& state);
void skipComments(ParserState& state);
void nextChunk(ParserState& state);
int32_t parseRules(ParserState& state, Stylesheet& sheet);

}  // namespace cssfilter
