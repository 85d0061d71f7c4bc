#include "parser/scanner.h"

#include <array>
#include <cstring>
#include <memory>

#include "model/factory.h"
#include "model/stylesheet.h"
#include "model/text.h"
#include "parser/blocks.h"
#include "parser/char_class.h"
#include "parser/parser.h"

namespace cssfilter {

namespace {

// The bytes that a run of a chunk stops at. Control bytes are dropped from a
// chunk. A comment token ("/*", "<!--", "-->") is found by its second or
// third byte, which is rare in style sheets, rather than by its first ('/',
// '<' and '-' are common); every other byte is taken as it is.
enum : uint8_t { EndsSelectorRun = 1, EndsBlockRun = 2, Dropped = 4, TokenTail = 8 };

constexpr std::array<uint8_t, 256> makeRunTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (isControlByte(static_cast<char>(c))) t[c] = Dropped;
    }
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

// The first index from `from` on whose byte has a class of `mask`, or `size`.
size_t findRunClass(const char* data, size_t from, size_t size, uint8_t mask) {
    size_t i = from;
    // Eight bytes at a time: most bytes are in no class.
    while (size - i >= 8) {
        const uint8_t any = runClass(data[i]) | runClass(data[i + 1]) | runClass(data[i + 2]) |
                            runClass(data[i + 3]) | runClass(data[i + 4]) | runClass(data[i + 5]) |
                            runClass(data[i + 6]) | runClass(data[i + 7]);
        if (any & mask) break;
        i += 8;
    }
    while (i < size && !(runClass(data[i]) & mask)) ++i;
    return i;
}

// Adds the input bytes [from, to) to the chunk. While they continue the
// chunk's run of the input, the chunk stays a view of the input; the first
// gap copies it into chunkCopy.
void addToChunk(ParserState& s, size_t from, size_t to) {
    if (from == to) return;
    const char* bytes = s.input.data() + from;
    const size_t count = to - from;
    if (s.chunk.empty()) {
        s.chunk = std::string_view(bytes, count);
        s.chunkCopied = false;
        return;
    }
    if (!s.chunkCopied && s.chunk.data() + s.chunk.size() == bytes) {
        s.chunk = std::string_view(s.chunk.data(), s.chunk.size() + count);
        return;
    }
    if (!s.chunkCopied) {
        s.chunkCopy.assign(s.chunk);
        s.chunkCopied = true;
    }
    s.chunkCopy.append(bytes, count);
    s.chunk = s.chunkCopy;
}

void clearChunk(ParserState& s) {
    s.chunk = std::string_view();
    s.chunkCopied = false;
}

// Takes the bytes from scanPos up to the next one that ends the run (a byte
// of `endBit`, the end of the text) or begins a comment token; control bytes
// are dropped. Each of these bytes, met one at a time by the chunk loops,
// would be taken or dropped the same way with nothing else happening. False
// when nothing was taken.
bool takePlainRun(ParserState& s, uint8_t endBit) {
    const char* data = s.input.data();
    const size_t size = s.input.size();
    const size_t start = s.scanPos;
    size_t pieceStart = start;  // the first byte not yet added
    size_t i = start;
    for (;;) {
        i = findRunClass(data, i, size, endBit | Dropped | TokenTail);
        if (i == size) break;
        const uint8_t cls = runClass(data[i]);
        if (cls & endBit) break;
        if (cls & Dropped) {
            addToChunk(s, pieceStart, i);
            pieceStart = ++i;
            continue;
        }
        // A token's tail: '*' of "/*", '!' of "<!--", '>' of "-->". Only a
        // token that starts within this run counts (one before it was dealt
        // with by whatever ended the run before).
        const size_t back = data[i] == '>' ? 2 : 1;
        if (i - start >= back && commentTokenAt(s.input, i - back)) {
            i -= back;
            break;
        }
        ++i;
    }
    if (i == start) return false;
    addToChunk(s, pieceStart, i);
    s.scanPos = i;
    return true;
}

// Takes the one byte at scanPos (dropped when it is a control byte).
void takeByte(ParserState& s) {
    if (!isControlByte(current(s))) addToChunk(s, s.scanPos, s.scanPos + 1);
    ++s.scanPos;
}

// Collects a selector text (or an at-rule statement); true when the call of
// nextChunk is done.
bool collectSelector(ParserState& s) {
    clearChunk(s);
    auto stops = [&] { return atEnd(s) || current(s) == '{' || current(s) == ';'; };
    while (!stops()) {
        skipComments(s);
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
        skipComments(s);
        if (stops()) break;
        if (takePlainRun(s, EndsBlockRun)) continue;
        takeByte(s);
    }
    s.scanState = ScanState::BlockComplete;
    if (!atEnd(s)) ++s.scanPos;
}

bool startsWithFolded(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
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
        skipComments(state);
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
    std::unique_ptr<SelectorList> selectors;
    std::unique_ptr<DeclarationList> declarations;
    do {
        nextChunk(state);
        if (state.scanState == ScanState::InRuleBlock) {
            selectors = parseSelectorGroup(state.chunk);
        } else if (state.scanState == ScanState::BlockComplete) {
            declarations = parseDeclarationBlock(state.chunk);
            if (selectors && declarations) {
                sheet.addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
            }
            selectors.reset();
            declarations.reset();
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
