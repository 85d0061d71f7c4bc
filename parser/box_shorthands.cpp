#include <array>
#include <string>
#include <vector>

#include "parser/declarations.h"
#include "parser/value_checks.h"

namespace cssfilter {

namespace {

// Longhand names of one aspect, in CSS side order: top, right, bottom, left.
using SideNames = std::array<std::string_view, 4>;

constexpr SideNames kBorderColorNames = {"border-top-color", "border-right-color", "border-bottom-color",
                                         "border-left-color"};
constexpr SideNames kBorderStyleNames = {"border-top-style", "border-right-style", "border-bottom-style",
                                         "border-left-style"};
constexpr SideNames kBorderWidthNames = {"border-top-width", "border-right-width", "border-bottom-width",
                                         "border-left-width"};
constexpr SideNames kMarginNames = {"margin-top", "margin-right", "margin-bottom", "margin-left"};
constexpr SideNames kPaddingNames = {"padding-top", "padding-right", "padding-bottom", "padding-left"};

enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Spreads one to four words over the four sides. The order of the offered
// declarations decides which value survives resolution, so it is kept
// exactly: one and two words go top, bottom, right, left; three words put
// the bottom last. No words, or five and more, offer nothing.
void applyBoxRule(DeclarationList& list, const std::vector<std::string>& words, const SideNames& names) {
    auto offer = [&](Side side, const std::string& value) { addDeclaration(list, names[side], value); };
    switch (words.size()) {
        case 1:
            offer(Top, words[0]);
            offer(Bottom, words[0]);
            offer(Right, words[0]);
            offer(Left, words[0]);
            break;
        case 2:
            offer(Top, words[0]);
            offer(Bottom, words[0]);
            offer(Right, words[1]);
            offer(Left, words[1]);
            break;
        case 3:
            offer(Top, words[0]);
            offer(Right, words[1]);
            offer(Left, words[1]);
            offer(Bottom, words[2]);
            break;
        case 4:
            offer(Top, words[0]);
            offer(Right, words[1]);
            offer(Bottom, words[2]);
            offer(Left, words[3]);
            break;
        default:
            break;
    }
}

enum class BorderKind { Ignored, Width, Style, Color };

// Sorts one word of a border shorthand; `value` receives what is passed on
// (a width keyword becomes its pixel text).
BorderKind sortBorderWord(const std::string& word, std::string& value) {
    if (isLength(word)) {
        value = word;
        return BorderKind::Width;
    }
    if (int px = borderWidthKeywordPx(word); px != 0) {
        value = std::to_string(px) + "px";
        return BorderKind::Width;
    }
    if (isBorderStyle(word)) {
        value = word;
        return BorderKind::Style;
    }
    if (isColor(word)) {
        value = word;
        return BorderKind::Color;
    }
    return BorderKind::Ignored;
}

}  // namespace

void expandBorderSide(DeclarationList& list, std::string_view side, std::string_view value) {
    std::string prefix = "border-";
    prefix.append(side);
    const std::string widthName = prefix + "-width";
    const std::string styleName = prefix + "-style";
    const std::string colorName = prefix + "-color";

    std::string passed;
    for (const std::string& word : splitWords(value)) {
        switch (sortBorderWord(word, passed)) {
            case BorderKind::Width: addDeclaration(list, widthName, passed); break;
            case BorderKind::Style: addDeclaration(list, styleName, passed); break;
            case BorderKind::Color: addDeclaration(list, colorName, passed); break;
            case BorderKind::Ignored: break;
        }
    }
}

void expandBorder(DeclarationList& list, std::string_view value) {
    std::vector<std::string> widths, styles, colors;
    std::string passed;
    for (const std::string& word : splitWords(value)) {
        switch (sortBorderWord(word, passed)) {
            case BorderKind::Width: widths.push_back(passed); break;
            case BorderKind::Style: styles.push_back(passed); break;
            case BorderKind::Color: colors.push_back(passed); break;
            case BorderKind::Ignored: break;
        }
    }
    applyBoxRule(list, widths, kBorderWidthNames);
    applyBoxRule(list, styles, kBorderStyleNames);
    applyBoxRule(list, colors, kBorderColorNames);
}

void expandBorderColor(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderColorNames);
}

void expandBorderStyle(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderStyleNames);
}

void expandBorderWidth(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderWidthNames);
}

void expandMargin(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kMarginNames);
}

void expandPadding(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kPaddingNames);
}

}  // namespace cssfilter
