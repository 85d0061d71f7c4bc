#include <array>
#include <string>
#include <vector>

#include "model/properties.h"
#include "parser/declarations.h"
#include "parser/value_checks.h"

namespace cssfilter {

namespace {

// The longhands of one aspect, in CSS side order: top, right, bottom, left.
using SideIds = std::array<int16_t, 4>;

constexpr SideIds kBorderColorIds = {kPropBorderTopColor, kPropBorderRightColor, kPropBorderBottomColor,
                                     kPropBorderLeftColor};
constexpr SideIds kBorderStyleIds = {kPropBorderTopStyle, kPropBorderRightStyle, kPropBorderBottomStyle,
                                     kPropBorderLeftStyle};
constexpr SideIds kBorderWidthIds = {kPropBorderTopWidth, kPropBorderRightWidth, kPropBorderBottomWidth,
                                     kPropBorderLeftWidth};
constexpr SideIds kMarginIds = {kPropMarginTop, kPropMarginRight, kPropMarginBottom, kPropMarginLeft};
constexpr SideIds kPaddingIds = {kPropPaddingTop, kPropPaddingRight, kPropPaddingBottom, kPropPaddingLeft};

enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Spreads one to four words over the four sides. The order of the offered
// declarations decides which value survives resolution, so it is kept
// exactly: one and two words go top, bottom, right, left; three words put
// the bottom last. No words, or five and more, offer nothing.
void applyBoxRule(DeclarationList& list, const std::vector<std::string>& words, const SideIds& ids) {
    auto offer = [&](Side side, const std::string& value) { addDeclaration(list, ids[side], value); };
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
    // "border-" + side + "-width" / "-style" / "-color"
    static constexpr std::array<std::string_view, 4> kSides = {"top", "right", "bottom", "left"};
    size_t index = 0;
    while (index < kSides.size() && kSides[index] != side) ++index;
    if (index == kSides.size()) return;  // no such longhands
    const int16_t widthId = kBorderWidthIds[index];
    const int16_t styleId = kBorderStyleIds[index];
    const int16_t colorId = kBorderColorIds[index];

    std::string passed;
    for (const std::string& word : splitWords(value)) {
        switch (sortBorderWord(word, passed)) {
            case BorderKind::Width: addDeclaration(list, widthId, passed); break;
            case BorderKind::Style: addDeclaration(list, styleId, passed); break;
            case BorderKind::Color: addDeclaration(list, colorId, passed); break;
            case BorderKind::Ignored: break;
        }
    }
}

void expandBorder(DeclarationList& list, std::string_view value) {
    std::vector<std::string> widths, styles, colors;
    widths.reserve(4);
    styles.reserve(4);
    colors.reserve(4);
    std::string passed;
    for (const std::string& word : splitWords(value)) {
        switch (sortBorderWord(word, passed)) {
            case BorderKind::Width: widths.push_back(passed); break;
            case BorderKind::Style: styles.push_back(passed); break;
            case BorderKind::Color: colors.push_back(passed); break;
            case BorderKind::Ignored: break;
        }
    }
    applyBoxRule(list, widths, kBorderWidthIds);
    applyBoxRule(list, styles, kBorderStyleIds);
    applyBoxRule(list, colors, kBorderColorIds);
}

void expandBorderColor(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderColorIds);
}

void expandBorderStyle(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderStyleIds);
}

void expandBorderWidth(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kBorderWidthIds);
}

void expandMargin(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kMarginIds);
}

void expandPadding(DeclarationList& list, std::string_view value) {
    applyBoxRule(list, splitWords(value), kPaddingIds);
}

}  // namespace cssfilter
