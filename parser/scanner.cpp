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

// Bytes that a chunk takes as they are: skipComments does nothing at them and
// they end nothing. Runs of them are appended at once. Control bytes are
// dropped from a chunk, and '/', '<' and '-' matter only where they begin a
// comment token.
enum : uint8_t { PlainInSelector = 1, PlainInBlock = 2, Dropped = 4, MaybeComment = 8 };

constexpr std::array<uint8_t, 256> makePlainTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if (isControlByte(static_cast<char>(c))) {
            t[c] = Dropped;
            continue;
        }
        if (c == '/' || c == '<' || c == '-') {
            t[c] = MaybeComment;
            continue;
        }
        if (c != '{' && c != ';' && c != '@') t[c] |= PlainInSelector;
        if (c != '}') t[c] |= PlainInBlock;
    }
    return t;
}

constexpr std::array<uint8_t, 256> kPlain = makePlainTable();

char current(const ParserState& s) { return s.input[s.scanPos]; }

// Whether skipComments, called at `pos`, would skip something there: a
// comment, or (with more than four bytes left) "<!--" or "-->".
bool commentTokenAt(std::string_view in, size_t pos) {
    const size_t left = in.size() - pos;
    if (left >= 2 && in[pos] == '/' && in[pos + 1] == '*') return true;
    if (left <= 4) return false;
    return in.compare(pos, 4, "<!--") == 0 || in.compare(pos, 3, "-->") == 0;
}

// Takes the bytes from scanPos up to the next one that ends the chunk or
// begins a comment token: plain bytes, and '/', '<' or '-' that begin no
// comment token, are appended in runs; control bytes are dropped. Each of
// these, met one at a time by the chunk loops, would be appended or dropped
// the same way with nothing else happening. False when nothing was taken.
bool appendPlainRun(ParserState& s, uint8_t plainBit) {
    const size_t start = s.scanPos;
    const size_t size = s.input.size();
    const char* data = s.input.data();
    size_t runStart = start;
    size_t end = start;
    auto plainAt = [&](size_t i) { return kPlain[static_cast<unsigned char>(data[i])]; };
    for (; end < size; ++end) {
        // Four plain bytes at a time: most bytes are plain.
        while (size - end >= 4 &&
               (plainAt(end) & plainAt(end + 1) & plainAt(end + 2) & plainAt(end + 3) & plainBit))
            end += 4;
        if (end == size) break;
        const uint8_t cls = plainAt(end);
        if (cls & plainBit) continue;
        if (cls & Dropped) {
            s.chunk.append(data + runStart, end - runStart);
            runStart = end + 1;
            continue;
        }
        if ((cls & MaybeComment) && !commentTokenAt(s.input, end)) continue;
        break;
    }
    if (end == start) return false;
    s.chunk.append(data + runStart, end - runStart);
    s.scanPos = end;
    return true;
}

// Collects a selector text (or an at-rule statement); true when the call of
// nextChunk is done.
bool collectSelector(ParserState& s) {
    s.chunk.clear();
    auto stops = [&] { return atEnd(s) || current(s) == '{' || current(s) == ';'; };
    while (!stops()) {
        skipComments(s);
        if (stops()) break;
        if (appendPlainRun(s, PlainInSelector)) continue;
        char c = current(s);
        if (c == '@') s.scanState = ScanState::InAtRule;
        if (!isControlByte(c)) s.chunk.push_back(c);
        ++s.scanPos;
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
    s.chunk.clear();
    auto stops = [&] { return atEnd(s) || current(s) == '}'; };
    while (!stops()) {
        skipComments(s);
        if (stops()) break;
        if (appendPlainRun(s, PlainInBlock)) continue;
        char c = current(s);
        if (!isControlByte(c)) s.chunk.push_back(c);
        ++s.scanPos;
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
        if (in.compare(pos, 4, "<!--") == 0) pos += 4;
        if (in.size() - pos >= 3 && in.compare(pos, 3, "-->") == 0) pos += 3;
    }
}

void nextChunk(ParserState& state) {
    state.chunk.clear();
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
