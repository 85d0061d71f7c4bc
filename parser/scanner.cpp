#include "parser/scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "model/factory.h"
#include "model/stylesheet.h"
#include "model/text.h"
#include "parser/blocks.h"
#include "parser/char_class.h"
#include "parser/parser.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define CSSFILTER_SCAN_SSE2 1
#endif

namespace cssfilter {

namespace {

// The bytes that a run of a chunk stops at. A comment token ("/*", "<!--",
// "-->") is found by its second or third byte, which is rare in style
// sheets, rather than by its first ('/', '<' and '-' are common); every
// other byte, control bytes included, is taken as it is.
enum : uint8_t { EndsSelectorRun = 1, EndsBlockRun = 2, TokenTail = 4 };

constexpr std::array<uint8_t, 256> makeRunTable() {
  std::array<uint8_t, 256> t{};
  t['{'] = t[';'] = t['@'] = EndsSelectorRun;
  t['}'] = EndsBlockRun;
  t['*'] = t['!'] = t['>'] = TokenTail;
  return t;
}

constexpr std::array<uint8_t, 256> kRun = makeRunTable();

uint8_t runClass(char c) { return kRun[static_cast<unsigned char>(c)]; }

char current(const ParserState& s) { return s.input[s.scanPos]; }

// Whether skipComments, called at `pos`, would skip something there: a
// comment, or (with more than four bytes left) "<!--" or "-->".
bool commentTokenAt(std::string_view in, size_t pos) {
  const size_t left = in.size() - pos;
  if (left >= 2 && in[pos] == '/' && in[pos + 1] == '*') return true;
  if (left <= 4) return false;
  if (in[pos] == '<') return in[pos + 1] == '!' && in[pos + 2] == '-' && in[pos + 3] == '-';
  return in[pos] == '-' && in[pos + 1] == '-' && in[pos + 2] == '>';
}

// One bit for each of the `count` (at most sixteen) bytes at `p` that stops
// a run of `endBit`: tails of comment tokens and the bytes of `endBit`.
uint32_t runStopBitsByTable(const char* p, size_t count, uint8_t endBit) {
  const uint8_t mask = endBit | TokenTail;
  uint32_t bits = 0;
  for (size_t k = 0; k < count; ++k)
    if (runClass(p[k]) & mask) bits |= 1u << k;
  return bits;
}

// runStopBitsByTable for sixteen bytes, compared all at once (the same byte
// sets as kRun's classes).
#ifdef CSSFILTER_SCAN_SSE2
uint32_t runStopBits16(const char* p, uint8_t endBit) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  __m128i stop = _mm_or_si128(is('*'), _mm_or_si128(is('!'), is('>')));
  if (endBit == EndsBlockRun) {
    stop = _mm_or_si128(stop, is('}'));
  } else {
    stop = _mm_or_si128(stop, _mm_or_si128(is('{'), _mm_or_si128(is(';'), is('@'))));
  }
  return static_cast<uint32_t>(_mm_movemask_epi8(stop));
}
#else
uint32_t runStopBits16(const char* p, uint8_t endBit) { return runStopBitsByTable(p, 16, endBit); }
#endif

// Makes room in chunkCopy for `count` more bytes after the `used` ones,
// doubling it while that stays below the largest size a string can have.
void growCopy(ParserState& s, size_t used, size_t count) {
  const size_t size = s.chunkCopy.size();
  const size_t doubled = size <= s.chunkCopy.max_size() / 2 ? 2 * size : size;
  s.chunkCopy.resize(std::max({used + count, doubled, size_t{256}}));
}

// Appends to a chunk that views chunkCopy, which is kept larger than the
// chunk so that most appends are one memcpy.
inline void appendToCopy(ParserState& s, const char* bytes, size_t count) {
  const size_t used = s.chunk.size();
  if (s.chunkCopy.size() - used < count) growCopy(s, used, count);
  std::memcpy(s.chunkCopy.data() + used, bytes, count);
  s.chunk = std::string_view(s.chunkCopy.data(), used + count);
}

// addToChunk for a chunk that is still a view of the input (or empty).
void addToViewedChunk(ParserState& s, size_t from, size_t to) {
  if (from == to) return;
  const char* bytes = s.input.data() + from;
  const size_t count = to - from;
  if (s.chunk.empty()) {
    s.chunk = std::string_view(bytes, count);
  } else if (s.chunk.data() + s.chunk.size() == bytes) {
    s.chunk = std::string_view(s.chunk.data(), s.chunk.size() + count);
  } else {
    const std::string_view head = s.chunk;  // bytes of the input
    s.chunk = std::string_view(s.chunkCopy.data(), 0);
    s.chunkCopied = true;
    appendToCopy(s, head.data(), head.size());
    appendToCopy(s, bytes, count);
  }
}

// Adds the input bytes [from, to) to the chunk. While they continue the
// chunk's run of the input, the chunk stays a view of the input; the first
// gap copies it into chunkCopy.
inline void addToChunk(ParserState& s, size_t from, size_t to) {
  if (s.chunkCopied) {
    appendToCopy(s, s.input.data() + from, to - from);
  } else {
    addToViewedChunk(s, from, to);
  }
}

void clearChunk(ParserState& s) {
  s.chunk = std::string_view();
  s.chunkCopied = false;
}

// Scans from scanPos for the end of the run: the first byte of `endBit`, the
// start of a comment token, or the end of the text.
size_t scanRun(const ParserState& s, uint8_t endBit) {
  const char* data = s.input.data();
  const size_t size = s.input.size();
  const size_t start = s.scanPos;
  // Sixteen bytes at a time; most of them stop nothing.
  for (size_t block = start; block < size; block += 16) {
    const size_t count = size - block;
    uint32_t bits = count >= 16 ? runStopBits16(data + block, endBit)
                                : runStopBitsByTable(data + block, count, endBit);
    for (; bits != 0; bits &= bits - 1) {
      const size_t i = block + static_cast<size_t>(std::countr_zero(bits));
      if (runClass(data[i]) & endBit) return i;
      // A token's tail: '*' of "/*", '!' of "<!--", '>' of "-->". Only a
      // token that starts within this run counts (one before it was
      // dealt with by whatever ended the run before).
      const size_t back = data[i] == '>' ? 2 : 1;
      if (i - start >= back && commentTokenAt(s.input, i - back)) return i - back;
    }
  }
  return size;
}

// Takes the bytes from scanPos up to the end of the run. Each of these
// bytes, met one at a time by the chunk loops, would be taken the same way
// with nothing else happening. False when nothing was taken.
bool takePlainRun(ParserState& s, uint8_t endBit) {
  const size_t end = scanRun(s, endBit);
  if (end == s.scanPos) return false;
  addToChunk(s, s.scanPos, end);
  s.scanPos = end;
  return true;
}

// skipComments, called only where a comment token may start: each of them
// begins with '/', '<' or '-'.
void skipCommentsAt(ParserState& s) {
  if (atEnd(s)) return;
  const char c = current(s);
  if (c == '/' || c == '<' || c == '-') skipComments(s);
}

// Takes the one byte at scanPos.
void takeByte(ParserState& s) {
  addToChunk(s, s.scanPos, s.scanPos + 1);
  ++s.scanPos;
}

// Collects a selector text (or an at-rule statement); true when the call of
// nextChunk is done.
bool collectSelector(ParserState& s) {
  clearChunk(s);
  auto stops = [&] { return atEnd(s) || current(s) == '{' || current(s) == ';'; };
  while (!stops()) {
    skipCommentsAt(s);
    if (stops()) break;
    if (takePlainRun(s, EndsSelectorRun)) continue;
    if (current(s) == '@') s.scanState = ScanState::InAtRule;
    takeByte(s);
  }
  if (atEnd(s)) return true;

  char c = current(s);
  if (s.scanState == ScanState::InAtRule && c == ';') {
    // An at-rule statement: dropped, with a '}' right after it.
    s.scanState = ScanState::ExpectSelector;
    ++s.scanPos;
    if (!atEnd(s) && current(s) == '}') ++s.scanPos;
    return true;
  }
  if (c == '{') {
    // The chunk holds an '@' exactly when the state became InAtRule.
    if (s.scanState != ScanState::InAtRule) s.scanState = ScanState::InRuleBlock;
    ++s.scanPos;
    return true;
  }
  // A ';' outside any block: the text before it is thrown away.
  ++s.scanPos;
  return false;
}

// Collects a block text up to its first '}' or the end of the text.
void collectBlock(ParserState& s) {
  clearChunk(s);
  auto stops = [&] { return atEnd(s) || current(s) == '}'; };
  while (!stops()) {
    skipCommentsAt(s);
    if (stops()) break;
    if (takePlainRun(s, EndsBlockRun)) continue;
    takeByte(s);
  }
  s.scanState = ScanState::BlockComplete;
  if (!atEnd(s)) ++s.scanPos;
}

bool startsWithFolded(std::string_view text, std::string_view lowerPrefix) {
  return text.size() >= lowerPrefix.size() &&
         equalsLowerCase(text.substr(0, lowerPrefix.size()), lowerPrefix);
}

}  // namespace

bool setInput(ParserState& state, const char* text) {
  state.input = text ? std::string_view(text, std::strlen(text)) : std::string_view();
  state.scanPos = 0;
  return !state.input.empty();
}

bool atEnd(const ParserState& state) { return state.scanPos >= state.input.size(); }

bool isHtmlDocument(const ParserState& state) {
  return startsWithFolded(state.input, "<html") || startsWithFolded(state.input, "<!doctype");
}

void skipComments(ParserState& state) {
  std::string_view in = state.input;
  size_t& pos = state.scanPos;
  while (in.size() - pos >= 2 && in[pos] == '/' && in[pos + 1] == '*') {
    size_t close = in.find("*/", pos + 2);
    pos = close == std::string_view::npos ? in.size() : close + 2;
  }
  if (in.size() - pos > 4) {
    if (in[pos] == '<' && in.compare(pos, 4, "<!--") == 0) pos += 4;
    if (in.size() - pos >= 3 && in[pos] == '-' && in.compare(pos, 3, "-->") == 0) pos += 3;
  }
}

void nextChunk(ParserState& state) {
  clearChunk(state);
  while (!atEnd(state) && isSpaceChar(current(state))) ++state.scanPos;
  if (atEnd(state)) return;

  bool done = false;
  while (!done && !atEnd(state)) {
    skipCommentsAt(state);
    if (state.scanState == ScanState::ExpectSelector) {
      done = collectSelector(state);
    } else {
      collectBlock(state);
      done = true;
    }
  }
}

int32_t parseRules(ParserState& state, Stylesheet& sheet) {
  state.scanState = ScanState::ExpectSelector;
  if (isHtmlDocument(state)) return -1;

  CssFactory& factory = CssFactory::instance();
  // One selector list and one declaration list for every rule: each rule
  // takes over their elements.
  Arena& arena = sheet.arena();
  SelectorList selectors(arena);
  DeclarationList declarations(arena);
  bool haveSelectors = false;
  do {
    nextChunk(state);
    if (state.scanState == ScanState::InRuleBlock) {
      haveSelectors = parseSelectorGroup(state.chunk, selectors);
    } else if (state.scanState == ScanState::BlockComplete) {
      const bool haveDeclarations = parseDeclarationBlock(state.chunk, declarations);
      if (haveSelectors && haveDeclarations) {
        sheet.addRule(factory.makeRule(arena, selectors, declarations));
      }
      selectors.clear();
      haveSelectors = false;
      declarations.clear();
      state.scanState = ScanState::ExpectSelector;
    }
  } while (!atEnd(state));
  return 0;
}

int32_t parseStylesheet(const char* text, Stylesheet* sheet) {
  ParserState state;
  if (!setInput(state, text) || sheet == nullptr) return -1;
  return parseRules(state, *sheet);
}

}  // namespace cssfilter
