// Conversion of one host style record into one CSS rule.
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "export/exporter.h"
#include "model/factory.h"
#include "model/length.h"
#include "model/properties.h"
#include "model/status.h"
#include "model/stylesheet.h"
#include "model/text.h"

namespace cssfilter {

// The numbers are printed with to_chars: what a string stream in the
// classic locale prints, without making a stream and a locale each time.
std::string intToString(int value) {
  char text[16];
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

std::string colorToHex(int color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto c = static_cast<uint32_t>(color);
  std::string text(6, '0');
  for (std::size_t i = 0; i < 3; ++i) {
    const uint32_t byte = (c >> (8 * i)) & 0xFF;
    text[2 * i] = kDigits[byte >> 4];
    text[2 * i + 1] = kDigits[byte & 0xF];
  }
  return text;
}

std::string pointText(double twips) {
  // Whole twips below 200000 make at most four digits and two decimals of
  // points, which the stream prints exactly, without trailing zeros.
  if (twips == std::trunc(twips) && std::fabs(twips) < 200000 &&
      !(twips == 0 && std::signbit(twips))) {
    const auto whole = static_cast<long>(twips);
    const unsigned long magnitude = static_cast<unsigned long>(whole < 0 ? -whole : whole);
    char text[16];
    char* end = text;
    if (whole < 0) *end++ = '-';
    end = std::to_chars(end, text + sizeof text, magnitude / 20).ptr;
    const unsigned long hundredths = magnitude % 20 * 5;
    if (hundredths != 0) {
      *end++ = '.';
      *end++ = static_cast<char>('0' + hundredths / 10);
      if (hundredths % 10 != 0) *end++ = static_cast<char>('0' + hundredths % 10);
    }
    return std::string(text, end);
  }
  // A stream's default: six significant digits in the shorter of the fixed
  // and the exponent form, as printf's %g gives in the "C" locale.
  char text[32];
  const std::to_chars_result end =
      std::to_chars(text, text + sizeof text, twips / 20.0, std::chars_format::general, 6);
  return std::string(text, end.ptr);
}

void CssExporter::pushDeclaration(DeclarationList& list, int16_t propertyId,
                                  std::string_view value) {
  list.push_back(CssFactory::makeDeclaration(list.arena(), propertyId, value));
}

namespace {

std::string colorText(uint32_t color) { return "#" + colorToHex(static_cast<int>(color)); }

// The selector text of a style name into `text`, by way of `wide` (both
// serve style after style); raises InvalidStyleName for a name that cannot
// become a selector.
void selectorText(ConstStyleRecordView record, std::u16string& wide, std::string& text) {
  record.readName(wide);
  toNarrow(wide, CP_ACP, text);
  // The conversion keeps the terminating zero; the selector ends before it.
  const std::size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  for (char& c : text) {
    switch (c) {
      case '#':
      case '{':
      case '}':
      case '/':
      case '@':
      case '\\': throwError(FilterStatus::InvalidStyleName);
      case ' ': c = '_'; break;
      default: break;
    }
  }
}

// The sides of frameFlags as a border-width or padding value, into `text`:
// W on a set side, "0" on another, each followed by `unit`, shortened as
// CSS allows.
const std::string& sideForm(uint16_t frameFlags, std::string_view w, std::string_view unit,
                            std::string& text) {
  const unsigned sides = frameFlags & FrameFlags::SideMask;
  const bool left = sides & FrameFlags::Left;
  const bool right = sides & FrameFlags::Right;
  const bool top = sides & FrameFlags::Top;
  const bool bottom = sides & FrameFlags::Bottom;
  text.clear();
  auto add = [&](std::initializer_list<bool> set) {
    for (const bool s : set) {
      if (!text.empty()) text += ' ';
      text += s ? w : std::string_view("0");
      text += unit;
    }
  };

  if (sides == FrameFlags::SideMask)
    add({true});
  else if (sides == (FrameFlags::Top | FrameFlags::Bottom))
    add({true, false});
  else if (sides == (FrameFlags::Left | FrameFlags::Right))
    add({false, true});
  else if (left == right)
    add({top, left, bottom});
  else
    add({top, right, bottom, left});
  return text;
}

const char* listStyleType(uint16_t listType, uint16_t bulletChar) {
  switch (listType) {
    case ListType::Decimal: return "decimal";
    case ListType::LowerAlpha: return "lower-alpha";
    case ListType::UpperAlpha: return "upper-alpha";
    case ListType::UpperRoman: return "upper-roman";
    case ListType::LowerRoman: return "lower-roman";
    default: break;
  }
  if (bulletChar == BulletSquare) return "square";
  if (bulletChar == BulletCircle) return "circle";
  return "disc";
}

// `text` is room for the values made of several pieces.
void appendParagraphDeclarations(DeclarationList& list, ConstStyleRecordView r, bool body,
                                 std::string& text) {
  const uint16_t format = r.paragraphFormat();
  static constexpr const char* kAlign[] = {"left", "right", "center", "justify"};
  CssExporter::pushDeclaration(
      list, kPropTextAlign,
      kAlign[(format & ParagraphFormatBits::AlignMask) >> ParagraphFormatBits::AlignShift]);
  if (format & ParagraphFormatBits::KeepLinesTogether)
    CssExporter::pushDeclaration(list, kPropPageBreakInside, "avoid");
  if (format & ParagraphFormatBits::KeepWithNext)
    CssExporter::pushDeclaration(list, kPropPageBreakAfter, "avoid");
  if (format & ParagraphFormatBits::PageBreakBefore)
    CssExporter::pushDeclaration(list, kPropPageBreakBefore, "always");
  static constexpr struct {
    uint16_t bit;
    const char* lines;
  } kWidows[] = {
      {ParagraphFormatBits::WidowControl2, "2"},
      {ParagraphFormatBits::WidowControl3, "3"},
      {ParagraphFormatBits::WidowControl4, "4"},
  };
  for (const auto& w : kWidows) {
    if (!(format & w.bit)) continue;
    CssExporter::pushDeclaration(list, kPropWidows, w.lines);
    CssExporter::pushDeclaration(list, kPropOrphans, w.lines);
  }

  if (!body) {
    text.clear();
    for (const int16_t side : {r.spaceBefore(), r.rightIndent(), r.spaceAfter(), r.leftIndent()}) {
      if (!text.empty()) text += ' ';
      text += pointText(side);
      text += "pt";
    }
    CssExporter::pushDeclaration(list, kPropMargin, text);
    // List styles get it too: list-style-position keeps only the indent's
    // sign, and the import reads text-indent back into firstLineIndent.
    CssExporter::pushDeclaration(list, kPropTextIndent, pointText(r.firstLineIndent()) + "pt");
  }

  const uint16_t spacing = r.lineSpacing();
  if (spacing & LineSpacingExact)
    CssExporter::pushDeclaration(list, kPropLineHeight,
                                 pointText(spacing & ~LineSpacingExact) + "pt");
  else if (spacing != 0 && spacing != LineSpacingSingle)
    CssExporter::pushDeclaration(list, kPropLineHeight, intToString(spacing) + "%");

  const uint16_t frame = r.frameFlags();
  const bool colorsValid = frame & FrameFlags::ColorsValid;
  if (frame & FrameFlags::SideMask) {
    CssExporter::pushDeclaration(list, kPropBorderColor,
                                 colorsValid ? colorText(r.frameColor()) : "black");
    CssExporter::pushDeclaration(list, kPropBorderStyle,
                                 (frame & FrameFlags::Double) ? "double" : "solid");
    const int pixels = roundToInt(twipsToUnits(r.frameLineWidth(), 96.0));
    CssExporter::pushDeclaration(list, kPropBorderWidth,
                                 sideForm(frame, intToString(pixels), "px", text));
    CssExporter::pushDeclaration(list, kPropPadding,
                                 sideForm(frame, pointText(r.frameDistance()), "pt", text));
  }
  if (!body && colorsValid && r.paragraphBackground() != BackgroundNone)
    CssExporter::pushDeclaration(list, kPropBackgroundColor, colorText(r.paragraphBackground()));

  if (r.listType() != ListType::None) {
    CssExporter::pushDeclaration(list, kPropListStyleType,
                                 listStyleType(r.listType(), r.bulletChar()));
    CssExporter::pushDeclaration(list, kPropListStylePosition,
                                 r.firstLineIndent() < 0 ? "outside" : "inside");
  }
}

// The text-decoration value into `text`; `underline` and `strikeout` are 0
// where they do not count.
void decorationText(uint8_t underline, uint8_t strikeout, std::string& text) {
  text.clear();
  if (underline != 0) {
    text = "underline ";
    if (underline & Underline::Double) text += "double";
  }
  if (strikeout != 0) {
    if (underline & Underline::Double) text += ' ';
    text += "line-through";
  }
}

// `text` is room for the values made of several pieces.
void appendCharacterDeclarations(DeclarationList& list, ConstStyleRecordView r, bool paragraph,
                                 std::string& text) {
  const uint32_t flags = r.charFlags();
  auto applies = [&](uint32_t bit) { return paragraph || (flags & bit); };

  if (applies(CharAttributeFlags::FaceName) && r.faceName()[0] != 0)
    CssExporter::pushDeclaration(list, kPropFontFamily, r.faceNameText());
  if (applies(CharAttributeFlags::FontHeight) && r.fontHeight() != 0)
    CssExporter::pushDeclaration(list, kPropFontSize, pointText(-r.fontHeight()) + "pt");
  if (applies(CharAttributeFlags::FontWeight) && r.fontWeight() != 0)
    CssExporter::pushDeclaration(list, kPropFontWeight,
                                 r.fontWeight() == FontWeight::Bold ? "bold" : "normal");
  if (applies(CharAttributeFlags::Italic))
    CssExporter::pushDeclaration(list, kPropFontStyle, r.italic() ? "italic" : "normal");

  const bool underlineCounts = applies(CharAttributeFlags::Underline);
  const bool strikeoutCounts = applies(CharAttributeFlags::Strikeout);
  if (underlineCounts || strikeoutCounts) {
    decorationText(underlineCounts ? r.underline() : 0, strikeoutCounts ? r.strikeout() : 0, text);
    if (text.empty() && !paragraph) text = "none";
    if (!text.empty()) CssExporter::pushDeclaration(list, kPropTextDecoration, text);
  }

  if (applies(CharAttributeFlags::TextColor) && r.textColor() != TextColorNone)
    CssExporter::pushDeclaration(list, kPropColor, colorText(r.textColor()));
  if (applies(CharAttributeFlags::TextBackground) && r.textBackground() != BackgroundCleared &&
      r.textBackground() != BackgroundNone)
    CssExporter::pushDeclaration(list, kPropBackgroundColor, colorText(r.textBackground()));

  if (applies(CharAttributeFlags::Caps)) {
    switch (r.capsMode() & CapsMode::Mask) {
      case CapsMode::All:
        CssExporter::pushDeclaration(list, kPropTextTransform, "uppercase");
        break;
      case CapsMode::Small:
        CssExporter::pushDeclaration(list, kPropFontVariantCaps, "small-caps");
        break;
      case CapsMode::Petite:
        CssExporter::pushDeclaration(list, kPropFontVariantCaps, "petite-caps");
        break;
      default: break;
    }
  }
  if (applies(CharAttributeFlags::LetterSpacing))
    CssExporter::pushDeclaration(list, kPropLetterSpacing, pointText(r.letterSpacing()) + "pt");
}

}  // namespace

void CssExporter::convertStyle(const uint8_t* bytes) {
  if (!bytes) return;
  const ConstStyleRecordView record(bytes);
  Arena& arena = stylesheet_->arena();
  // The lists of every style: each rule takes over their elements.
  SelectorList& selectors = styleSelectors_;
  DeclarationList& declarations = styleDeclarations_;
  selectors.clear();
  declarations.clear();

  selectorText(record, nameWide_, nameText_);
  selectors.push_back(CssFactory::makeSimpleSelector(arena, nameText_.c_str()));
  // nameSize 10 and the first four units spell body in any case.
  const bool body = record.nameSize() == 10 && nameBeginsWith(record, kBodyStyleName);
  const bool paragraph = record.styleKind() == StyleKind::Paragraph;
  if (paragraph) appendParagraphDeclarations(declarations, record, body, valueText_);
  appendCharacterDeclarations(declarations, record, paragraph, valueText_);

  if (declarations.empty()) return;  // a style without declarations makes no rule
  stylesheet_->addRule(CssFactory::instance().makeRule(arena, selectors, declarations));
}

}  // namespace cssfilter
