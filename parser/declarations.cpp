#include "parser/declarations.h"

#include <string>
#include <vector>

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

}  // namespace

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
    for (const std::string& word : splitWords(value)) {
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

    std::string family(value.substr(pos, end - pos));
    trimRight(family);
    if (!family.empty()) addDeclaration(list, kPropFontFamily, family);
}

void expandFont(DeclarationList& list, std::string_view value) {
    std::string copy(value);
    copy.push_back(' ');
    bool familyHandled = false;

    size_t pos = 0;
    for (;;) {
        size_t space = copy.find(' ', pos);
        if (space == std::string::npos) break;
        std::string_view word(copy.data() + pos, space - pos);

        std::string folded(word);
        toLower(folded);
        switch (fontPartOf(lookupValueKeyword(folded.c_str()))) {
            case FontPart::Style: addDeclaration(list, kPropFontStyle, folded); break;
            case FontPart::Variant: addDeclaration(list, kPropFontVariant, folded); break;
            case FontPart::Weight: addDeclaration(list, kPropFontWeight, folded); break;
            case FontPart::None:
                if (isDigits(folded) || isLength(folded)) {
                    size_t slash = folded.find('/');
                    if (slash != std::string::npos) {
                        addDeclaration(list, kPropFontSize, std::string_view(folded).substr(0, slash));
                        addDeclaration(list, kPropLineHeight, std::string_view(folded).substr(slash + 1));
                    } else {
                        addDeclaration(list, kPropFontSize, folded);
                    }
                } else if (!familyHandled) {
                    parseFontFamily(list, familyCandidate(value, pos, word));
                    familyHandled = true;
                }
                break;
        }

        pos = space + 1;
        while (pos < copy.size() && isSpaceChar(copy[pos])) ++pos;
        if (pos >= copy.size()) break;
    }
}

void expandListStyle(DeclarationList& list, std::string_view value) {
    for (const std::string& word : splitWords(value)) {
        int32_t keyword = lookupValueKeyword(word.c_str());
        if (keyword == kValOutside || keyword == kValInside) {
            addDeclaration(list, kPropListStylePosition, word);
        } else if (isListStyleType(keyword)) {
            addDeclaration(list, kPropListStyleType, word);
        }
    }
}

void filterTextDecoration(DeclarationList& list, std::string_view value) {
    std::string kept;
    for (const std::string& word : splitWords(value)) {
        if (word == "line-through" || word == "underline" || word == "double" || word == "none") {
            kept += word;
            kept.push_back(' ');
        }
    }
    if (!kept.empty()) addDeclaration(list, kPropTextDecoration, kept);
}

}  // namespace cssfilter
