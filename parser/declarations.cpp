#include "parser/declarations.h"

#include <array>
#include <memory>
#include <string>

#include "model/factory.h"
#include "model/properties.h"
#include "model/text.h"
#include "parser/char_class.h"
#include "parser/value_checks.h"

namespace cssfilter {

namespace {

int16_t propertyIdOf(std::string_view name) {
    return lookupPropertyName(name);
}

// Which longhand of the font shorthand a keyword feeds, by value keyword id.
enum class FontPart { None, Style, Variant, Weight };

FontPart fontPartOf(int32_t keywordId) {
    switch (keywordId) {
        case kValItalic: case kValOblique: case kValNormal:
            return FontPart::Style;
        case kValSmallCaps: case kValPetiteCaps:
            return FontPart::Variant;
        case kValBold: case kValBolder: case kValLighter: case kValLight:
            return FontPart::Weight;
        default:
            if (keywordId >= kVal100 && keywordId <= kVal900) return FontPart::Weight;
            return FontPart::None;
    }
}

bool isListStyleType(int32_t keywordId) {
    // disc .. upper-latin, armenian, georgian; not none, hebrew or the Asian ones
    return (keywordId >= kValDisc && keywordId <= kValUpperLatin) || keywordId == kValArmenian ||
           keywordId == kValGeorgian;
}

// The family text that a word of the font shorthand stands for, in its own
// case: a word that begins with a quote runs to the next such quote in the
// value (or to its end), blanks included; any other word is itself.
std::string_view familyCandidate(std::string_view value, size_t wordStart, std::string_view word) {
    if (word.empty() || (word[0] != '\'' && word[0] != '"')) return word;
    size_t close = value.find(word[0], wordStart + 1);
    if (close == std::string_view::npos) close = value.size();
    return value.substr(wordStart + 1, close - wordStart - 1);
}

// The value keyword of a word exactly as written; a zero byte ends the
// keyword as it ends a text.
int32_t keywordOf(std::string_view word) {
    return lookupValueKeyword(word.substr(0, word.find('\0')));
}

// A lower-cased copy of a word: on the stack when short, else on the heap.
class LowerCased {
public:
    explicit LowerCased(std::string_view text) {
        char* out = small_;
        if (text.size() > sizeof small_) {
            large_ = std::make_unique<char[]>(text.size());
            out = large_.get();
        }
        for (size_t i = 0; i < text.size(); ++i) out[i] = toLowerChar(text[i]);
        view_ = std::string_view(out, text.size());
    }
    LowerCased(const LowerCased&) = delete;
    LowerCased& operator=(const LowerCased&) = delete;
    std::string_view view() const { return view_; }

private:
    std::string_view view_;
    std::unique_ptr<char[]> large_;
    char small_[64];
};

// Byte classes for cutting a block into declarations.
enum : uint8_t {
    kNameByte = 1,   // kept in a name
    kValueByte = 2,  // kept in a value
    kBlank = 4,      // ' ', which a value keeps as it is
    kColon = 8,
    kSemicolon = 16,
};

constexpr std::array<uint8_t, 256> makeCutTable() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        if (charclass::has(byte, charclass::NameByte)) t[c] |= kNameByte;
        if (charclass::has(byte, charclass::ValueByte)) t[c] |= kValueByte;
    }
    t[' '] |= kBlank;
    t[':'] |= kColon;
    t[';'] |= kSemicolon;
    return t;
}

constexpr std::array<uint8_t, 256> kCutTable = makeCutTable();

// Reads one declaration of a block from `pos` on, and leaves `pos` at the
// ';' that ends it or at the end. The name and the value are views of the
// block when their kept bytes stand together, as they nearly always do;
// otherwise they are joined in the scratch texts.
class DeclarationCutter {
public:
    explicit DeclarationCutter(std::string_view block) : text_(block) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    void skipSemicolon() { ++pos_; }

    // False when the declaration has no name or no value.
    bool cut(std::string_view& name, std::string_view& value) {
        name = cutName();
        if (atEnd() || byte(pos_) != ':') return false;  // no value
        ++pos_;
        value = cutValue();
        return !name.empty() && !value.empty();
    }

private:
    uint8_t classOf(size_t i) const { return kCutTable[static_cast<unsigned char>(text_[i])]; }
    char byte(size_t i) const { return text_[i]; }
    // Moves on while the byte at `pos_` has none of `stop`'s classes.
    void skipUntil(uint8_t stop) {
        while (pos_ < text_.size() && (classOf(pos_) & stop) == 0) ++pos_;
    }
    void skipWhile(uint8_t keep) {
        while (pos_ < text_.size() && (classOf(pos_) & keep) != 0) ++pos_;
    }

    // The name bytes up to the first ':' or ';'.
    std::string_view cutName() {
        skipUntil(kNameByte | kColon | kSemicolon);
        const size_t start = pos_;
        skipWhile(kNameByte);
        const size_t end = pos_;
        skipUntil(kNameByte | kColon | kSemicolon);
        if (atEnd() || (classOf(pos_) & kNameByte) == 0) return text_.substr(start, end - start);
        // More name bytes after dropped ones: join the runs.
        nameScratch_.assign(text_, start, end - start);
        while (!atEnd() && (classOf(pos_) & kNameByte) != 0) {
            const size_t run = pos_;
            skipWhile(kNameByte);
            nameScratch_.append(text_, run, pos_ - run);
            skipUntil(kNameByte | kColon | kSemicolon);
        }
        return nameScratch_;
    }

    // The value bytes up to the next ';': bytes before the first kept one
    // are dropped, white space after it becomes a blank.
    std::string_view cutValue() {
        skipUntil(kValueByte | kSemicolon);
        const size_t start = pos_;
        skipWhile(kValueByte | kBlank);
        if (atEnd() || byte(pos_) == ';') return text_.substr(start, pos_ - start);
        // A byte to drop or to turn into a blank: build the value.
        valueScratch_.assign(text_, start, pos_ - start);
        while (!atEnd() && byte(pos_) != ';') {
            const size_t run = pos_;
            skipWhile(kValueByte);
            if (pos_ > run) {
                valueScratch_.append(text_, run, pos_ - run);
                continue;
            }
            if (isSpaceChar(byte(pos_))) valueScratch_.push_back(' ');
            ++pos_;
        }
        return valueScratch_;
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string nameScratch_;
    std::string valueScratch_;
};

}  // namespace

void addDeclarationBlock(DeclarationList& list, std::string_view block) {
    DeclarationCutter cutter(block);
    while (!cutter.atEnd()) {
        std::string_view name;
        std::string_view value;
        if (cutter.cut(name, value)) addDeclarations(list, name, value);
        cutter.skipSemicolon();
    }
}

void addDeclarations(DeclarationList& list, std::string_view name, std::string_view value) {
    const int16_t id = propertyIdOf(name);
    switch (id) {
        case -1: return;
        case kPropBackground: expandBackground(list, value); return;
        case kPropBorder: expandBorder(list, value); return;
        case kPropBorderBottom: expandBorderSide(list, "bottom", value); return;
        case kPropBorderColor: expandBorderColor(list, value); return;
        case kPropBorderLeft: expandBorderSide(list, "left", value); return;
        case kPropBorderRight: expandBorderSide(list, "right", value); return;
        case kPropBorderStyle: expandBorderStyle(list, value); return;
        case kPropBorderTop: expandBorderSide(list, "top", value); return;
        case kPropBorderWidth: expandBorderWidth(list, value); return;
        case kPropFont: expandFont(list, value); return;
        case kPropFontFamily: parseFontFamily(list, value); return;
        case kPropListStyle: expandListStyle(list, value); return;
        case kPropMargin: expandMargin(list, value); return;
        case kPropPadding: expandPadding(list, value); return;
        case kPropTextDecoration: filterTextDecoration(list, value); return;
        default: addDeclaration(list, id, value); return;
    }
}

void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value) {
    addDeclaration(list, propertyIdOf(name), value);
}

void addDeclaration(DeclarationList& list, int16_t id, std::string_view value) {
    size_t end = value.size();
    while (end > 0 && isSpaceChar(value[end - 1])) --end;
    const std::string_view trimmed = value.substr(0, end);
    if (!isValidValue(id, trimmed)) return;
    if (auto declaration = CssFactory::makeDeclaration(id, trimmed)) list.push_back(std::move(declaration));
}

void expandBackground(DeclarationList& list, std::string_view value) {
    ShorthandWords words(value);
    for (std::string_view word; words.next(word);) {
        if (isColor(word)) {
            addDeclaration(list, kPropBackgroundColor, word);
            return;
        }
    }
}

void parseFontFamily(DeclarationList& list, std::string_view value) {
    if (value.empty()) return;
    size_t pos = value.find_first_not_of(' ');
    if (pos == std::string_view::npos) return;

    char terminator = ',';
    if (value[0] == '\'' || value[0] == '"') {
        terminator = value[0];
        ++pos;
    }
    while (pos < value.size() && value[pos] == ' ') ++pos;
    size_t end = value.find(terminator, pos);
    if (end == std::string_view::npos) end = value.size();
    while (end > pos && isSpaceChar(value[end - 1])) --end;
    if (end > pos) addDeclaration(list, kPropFontFamily, value.substr(pos, end - pos));
}

void expandFont(DeclarationList& list, std::string_view value) {
    bool familyHandled = false;
    WordCursor words(value);
    for (std::string_view word; words.next(word);) {
        const LowerCased folded(word);
        const std::string_view text = folded.view();
        switch (fontPartOf(keywordOf(text))) {
            case FontPart::Style: addDeclaration(list, kPropFontStyle, text); break;
            case FontPart::Variant: addDeclaration(list, kPropFontVariant, text); break;
            case FontPart::Weight: addDeclaration(list, kPropFontWeight, text); break;
            case FontPart::None:
                if (isDigits(text) || isLength(text)) {
                    size_t slash = text.find('/');
                    if (slash != std::string_view::npos) {
                        addDeclaration(list, kPropFontSize, text.substr(0, slash));
                        addDeclaration(list, kPropLineHeight, text.substr(slash + 1));
                    } else {
                        addDeclaration(list, kPropFontSize, text);
                    }
                } else if (!familyHandled) {
                    const size_t wordStart = static_cast<size_t>(word.data() - value.data());
                    parseFontFamily(list, familyCandidate(value, wordStart, word));
                    familyHandled = true;
                }
                break;
        }
    }
}

void expandListStyle(DeclarationList& list, std::string_view value) {
    ShorthandWords words(value);
    for (std::string_view word; words.next(word);) {
        int32_t keyword = keywordOf(word);
        if (keyword == kValOutside || keyword == kValInside) {
            addDeclaration(list, kPropListStylePosition, word);
        } else if (isListStyleType(keyword)) {
            addDeclaration(list, kPropListStyleType, word);
        }
    }
}

void filterTextDecoration(DeclarationList& list, std::string_view value) {
    std::string kept;
    ShorthandWords words(value);
    for (std::string_view word; words.next(word);) {
        if (word == "line-through" || word == "underline" || word == "double" || word == "none") {
            kept += word;
            kept.push_back(' ');
        }
    }
    if (!kept.empty()) addDeclaration(list, kPropTextDecoration, kept);
}

}  // namespace cssfilter
