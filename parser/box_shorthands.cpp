#include <array>
#include <string_view>

#include "model/properties.h"
#include "model/text.h"
#include "parser/declarations.h"
#include "parser/value_checks.h"

namespace cssfilter {

namespace {

// The longhands of one aspect, in CSS side order: top, right, bottom, left.
using SideIds = std::array<int16_t, 4>;

constexpr SideIds kBorderColorIds = {kPropBorderTopColor, kPropBorderRightColor,
                                     kPropBorderBottomColor, kPropBorderLeftColor};
constexpr SideIds kBorderStyleIds = {kPropBorderTopStyle, kPropBorderRightStyle,
                                     kPropBorderBottomStyle, kPropBorderLeftStyle};
constexpr SideIds kBorderWidthIds = {kPropBorderTopWidth, kPropBorderRightWidth,
                                     kPropBorderBottomWidth, kPropBorderLeftWidth};
constexpr SideIds kMarginIds = {kPropMarginTop, kPropMarginRight, kPropMarginBottom,
                                kPropMarginLeft};
constexpr SideIds kPaddingIds = {kPropPaddingTop, kPropPaddingRight, kPropPaddingBottom,
                                 kPropPaddingLeft};

enum Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };

// Up to four words of a box shorthand, and how many words there were.
struct BoxWords {
  std::array<std::string_view, 4> words;
  size_t count = 0;

  void add(std::string_view word) {
    if (count < words.size()) words[count] = word;
    ++count;
  }
};

// Spreads one to four words over the four sides. The order of the offered
// declarations decides which value survives resolution, so it is kept
// exactly: one and two words go top, bottom, right, left; three words put
// the bottom last. No words, or five and more, offer nothing.
// `sorted`: the words come from sortBorderWord, which the longhands of the
// word's kind admit without a further check.
template <const SideIds& ids>
void applyBoxRule(DeclarationList& list, const BoxWords& box, bool sorted = false) {
  if (box.count == 0 || box.count > box.words.size()) return;
  // The four sides of an aspect admit the same values (the tests hold
  // this): each word is checked once, not once per side it goes to.
  std::array<std::string_view, 4> values;
  std::array<bool, 4> admitted{};
  for (size_t i = 0; i < box.count; ++i) {
    values[i] = trimmedRight(box.words[i]);
    admitted[i] = sorted || isValidValue(ids[Top], values[i]);
  }
  auto offer = [&](Side side, size_t word) {
    if (admitted[word]) appendCheckedDeclaration(list, ids[side], values[word]);
  };
  switch (box.count) {
    case 1:
      offer(Top, 0);
      offer(Bottom, 0);
      offer(Right, 0);
      offer(Left, 0);
      break;
    case 2:
      offer(Top, 0);
      offer(Bottom, 0);
      offer(Right, 1);
      offer(Left, 1);
      break;
    case 3:
      offer(Top, 0);
      offer(Right, 1);
      offer(Left, 1);
      offer(Bottom, 2);
      break;
    case 4:
      offer(Top, 0);
      offer(Right, 1);
      offer(Bottom, 2);
      offer(Left, 3);
      break;
  }
}

// The words of a box shorthand's value over the four sides.
template <const SideIds& ids>
void applyBoxRule(DeclarationList& list, std::string_view value) {
  ShorthandWords words(value);
  BoxWords box;
  // A fifth word already means that nothing is offered.
  for (std::string_view word; box.count <= 4 && words.next(word);) box.add(word);
  applyBoxRule<ids>(list, box);
}

enum class BorderKind { Ignored, Width, Style, Color };

// The pixel text of a border width keyword.
std::string_view widthKeywordText(int px) {
  switch (px) {
    case 2: return "2px";
    case 4: return "4px";
    default: return "6px";
  }
}

// Sorts one word of a border shorthand; `value` receives what is passed on
// (a width keyword becomes its pixel text). The longhands of the kind admit
// what is passed on, once trailing white space is removed: a length or a
// pixel text is a border width, a border style keyword a border style, and
// what isColor accepts is a colour in any case (the tests hold this).
BorderKind sortBorderWord(std::string_view word, std::string_view& value) {
  value = word;
  if (isLength(word)) return BorderKind::Width;
  if (int px = borderWidthKeywordPx(word); px != 0) {
    value = widthKeywordText(px);
    return BorderKind::Width;
  }
  if (isBorderStyle(word)) return BorderKind::Style;
  if (isColor(word)) return BorderKind::Color;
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

  ShorthandWords words(value);
  std::string_view passed;
  for (std::string_view word; words.next(word);) {
    switch (sortBorderWord(word, passed)) {
      case BorderKind::Width: appendCheckedDeclaration(list, widthId, trimmedRight(passed)); break;
      case BorderKind::Style: appendCheckedDeclaration(list, styleId, trimmedRight(passed)); break;
      case BorderKind::Color: appendCheckedDeclaration(list, colorId, trimmedRight(passed)); break;
      case BorderKind::Ignored: break;
    }
  }
}

void expandBorder(DeclarationList& list, std::string_view value) {
  BoxWords widths, styles, colors;
  ShorthandWords words(value);
  std::string_view passed;
  for (std::string_view word; words.next(word);) {
    switch (sortBorderWord(word, passed)) {
      case BorderKind::Width: widths.add(passed); break;
      case BorderKind::Style: styles.add(passed); break;
      case BorderKind::Color: colors.add(passed); break;
      case BorderKind::Ignored: break;
    }
  }
  applyBoxRule<kBorderWidthIds>(list, widths, true);
  applyBoxRule<kBorderStyleIds>(list, styles, true);
  applyBoxRule<kBorderColorIds>(list, colors, true);
}

void expandBorderColor(DeclarationList& list, std::string_view value) {
  applyBoxRule<kBorderColorIds>(list, value);
}

void expandBorderStyle(DeclarationList& list, std::string_view value) {
  applyBoxRule<kBorderStyleIds>(list, value);
}

void expandBorderWidth(DeclarationList& list, std::string_view value) {
  applyBoxRule<kBorderWidthIds>(list, value);
}

void expandMargin(DeclarationList& list, std::string_view value) {
  applyBoxRule<kMarginIds>(list, value);
}

void expandPadding(DeclarationList& list, std::string_view value) {
  applyBoxRule<kPaddingIds>(list, value);
}

}  // namespace cssfilter
