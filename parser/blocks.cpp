#include "parser/blocks.h"

#include "model/factory.h"
#include "model/text.h"
#include "parser/char_class.h"
#include "parser/declarations.h"

namespace cssfilter {

namespace {

void endPiece(std::string& piece, SelectorList& list) {
    if (piece.empty()) return;
    normalizeSelector(piece);
    list.push_back(selectorFromText(piece));
    piece.clear();
}

bool isCombinator(char c) { return c == '>' || c == '+'; }

}  // namespace

std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view text) {
    if (text.empty()) return nullptr;
    auto list = CssFactory::instance().newSelectorList();
    std::string piece;
    for (char c : text) {
        if (isControlByte(c)) continue;
        if (c == ',') {
            endPiece(piece, *list);
        } else {
            piece.push_back(c);
        }
    }
    endPiece(piece, *list);
    return list;
}

void normalizeSelector(std::string& piece) {
    if (piece.size() < 2) return;
    trimLeft(piece);
    trimRight(piece);

    // One pass: a run of white space keeps its first character, and the white
    // space right before and right after '>' or '+' goes.
    std::string out;
    out.reserve(piece.size());
    bool inSpaceRun = false;
    bool afterCombinator = false;
    for (char c : piece) {
        if (isSpaceChar(c)) {
            if (!inSpaceRun && !afterCombinator) out.push_back(c);
            inSpaceRun = true;
            continue;
        }
        // A blank at the end of `out` is the kept first character of the run
        // that stands right before `c`.
        if (isCombinator(c) && !out.empty() && isSpaceChar(out.back())) out.pop_back();
        out.push_back(c);
        inSpaceRun = false;
        afterCombinator = isCombinator(c);
    }
    piece.swap(out);
}

std::unique_ptr<Selector> selectorFromText(const std::string& text) {
    CssFactory& factory = CssFactory::instance();
    if (text == "*") return factory.makeWildcardSelector();
    if (size_t dot = text.find('.'); dot != std::string::npos) {
        return factory.makeDotSelector(text.substr(0, dot).c_str(), text.c_str() + dot + 1);
    }
    if (size_t hash = text.find('#'); hash != std::string::npos) {
        return factory.makeHashSelector(text.substr(0, hash).c_str(), text.c_str() + hash + 1);
    }
    return CssFactory::makeSimpleSelector(text.c_str());
}

std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view text) {
    if (text.empty()) return nullptr;
    auto list = CssFactory::instance().newDeclarationList();
    // Room for a typical block after shorthand expansion, so that the list
    // does not regrow declaration by declaration.
    list->reserve(16);
    addDeclarationBlock(*list, text);
    return list;
}

}  // namespace cssfilter
