// Character attributes: face, size, weight, style, decoration, colours,
// vertical alignment, capitals and letter spacing.
#include <string>

#include "format/attribute_record.h"
#include "import/attribute_steps.h"
#include "import/import_values.h"
#include "model/length.h"
#include "model/properties.h"
#include "model/text.h"

namespace cssfilter {

const GenericFontMap genericFonts = {
    {"serif", "Times New Roman"}, {"sans-serif", "Arial"},      {"cursive", "Comic Sans MS"},
    {"fantasy", "Impact"},        {"monospace", "Courier New"},
};

namespace {

// The face that a font-family value names: its first family as written
// (the first run of bytes other than commas), a generic family mapped; ""
// for a value of commas only.
std::string_view faceOf(std::string_view family) {
  std::size_t pos = 0;
  const std::string_view first = nextToken(family, ",", pos);
  const auto generic = genericFonts.find(first);
  return generic == genericFonts.end() ? first : std::string_view(generic->second);
}

// The font weight of a weight keyword; 0 for a keyword that gives none.
uint16_t fontWeightOf(int32_t keyword) {
  switch (keyword) {
    case kValNormal:
    case kValLighter:
    case kValLight:
    case kVal100:
    case kVal200:
    case kVal300:
    case kVal400:
    case kVal500: return FontWeight::Normal;
    case kValBold:
    case kValBolder:
    case kVal600:
    case kVal700:
    case kVal800:
    case kVal900: return FontWeight::Bold;
    default: return 0;
  }
}

void addCharFlags(StyleRecordView fixed, uint32_t flags) {
  fixed.setCharFlags(fixed.charFlags() | flags);
}

// A length of a character attribute, unless it is 0: in twips through
// `setTwips`, or as the Measure record `attributeId` for an em length (with
// `emUnit`) and, with `withPercent`, for a percentage.
template <class SetTwips>
void writeCharacterLength(RecordWriter& record, const LengthValue& length, uint32_t attributeId,
                          uint32_t emUnit, bool withPercent, SetTwips setTwips) {
  const auto m = measureOf(length);
  if (!m) return;
  if (m->isTwips()) {
    if (m->number != 0) setTwips(m->number);
  } else if (m->unit == MeasureUnit::EmHundredths) {
    if (!m->zero) record.writeMeasure(m->number, attributeId, emUnit);
  } else if (withPercent && !m->zero) {
    record.writeMeasure(m->number, attributeId, MeasureUnit::Percent);
  }
}

// Face, size, weight and style.
void applyFont(RecordWriter& record, const CurrentStyle& style) {
  StyleRecordView fixed = record.fixed();
  if (const std::string_view face = faceOf(style.valueText(kPropFontFamily)); !face.empty()) {
    record.setFaceNames(face);
    addCharFlags(fixed, CharAttributeFlags::FaceName);
  }

  const auto setHeight = [&](int64_t height) {
    fixed.setFontHeight(low16Signed(height));
    addCharFlags(fixed, CharAttributeFlags::FontHeight);
  };
  const LengthValue size = parseLength(style.valueText(kPropFontSize));
  if (size.unit == LengthUnit::FontSizeKeyword) {
    // The host's negative font height of the keyword's size step.
    const int32_t height = toTwips(fontSizeStep(size.keyword), LengthUnit::FontSizeKeyword);
    if (height != 0) setHeight(height);
  } else {
    writeCharacterLength(record, size, AttributeId::FontSizeRelative, MeasureUnit::EmHundredths,
                         true, [&](int32_t twips) { setHeight(-static_cast<int64_t>(twips)); });
  }

  if (const uint16_t weight = fontWeightOf(style.valueKeyword(kPropFontWeight)); weight != 0) {
    fixed.setFontWeight(weight);
    addCharFlags(fixed, CharAttributeFlags::FontWeight);
  }
  if (const int32_t italic = style.valueKeyword(kPropFontStyle);
      italic == kValItalic || italic == kValNormal) {
    fixed.setItalic(italic == kValItalic ? 1 : 0);
    addCharFlags(fixed, CharAttributeFlags::Italic);
  }
}

// Text decoration: words from left to right, a later one overriding.
void applyTextDecoration(StyleRecordView fixed, const CurrentStyle& style) {
  const std::string_view decoration = style.valueText(kPropTextDecoration);
  // The words between runs of spaces, each with the one after it.
  std::size_t pos = 0;
  for (std::string_view word = nextToken(decoration, " ", pos); !word.empty();) {
    std::string_view next = nextToken(decoration, " ", pos);
    switch (lookupValueKeyword(word)) {
      case kValNone:
        fixed.setUnderline(Underline::None);
        fixed.setStrikeout(0);
        addCharFlags(fixed, CharAttributeFlags::Underline | CharAttributeFlags::Strikeout);
        break;
      case kValLineThrough:
        fixed.setStrikeout(1);
        addCharFlags(fixed, CharAttributeFlags::Strikeout);
        break;
      case kValUnderline:
        if (next == "double") {
          fixed.setUnderline(Underline::Double);
          next = nextToken(decoration, " ", pos);  // "double" is used up
        } else {
          fixed.setUnderline(Underline::Single);
        }
        addCharFlags(fixed, CharAttributeFlags::Underline);
        break;
      default: break;
    }
    word = next;
  }
}

// The text colour, the background and the background's alpha record.
void applyColors(RecordWriter& record, const CurrentStyle& style) {
  StyleRecordView fixed = record.fixed();
  if (const int32_t color = style.readColor(kPropColor); color != -1) {
    fixed.setTextColor(static_cast<uint32_t>(color));
    addCharFlags(fixed, CharAttributeFlags::TextColor);
  }
  std::string_view alphaText;
  if (const int32_t background = style.readColor(kPropBackgroundColor, &alphaText);
      background != -1) {
    fixed.setTextBackground(static_cast<uint32_t>(background));
    addCharFlags(fixed, CharAttributeFlags::TextBackground);
  }
  writeBackgroundAlpha(record, alphaText);
}

void applyVerticalAlign(RecordWriter& record, const CurrentStyle& style) {
  switch (style.valueKeyword(kPropVerticalAlign)) {
    case kValSub: record.writeMeasure(-25, AttributeId::VerticalAlign, MeasureUnit::Percent); break;
    case kValSuper:
      record.writeMeasure(35, AttributeId::VerticalAlign, MeasureUnit::Percent);
      break;
    case kValTop:
    case kValMiddle:
    case kValBottom: break;  // table cells take these
    default:
      writeCharacterLength(record, parseLength(style.valueText(kPropVerticalAlign)),
                           AttributeId::VerticalAlign, MeasureUnit::Percent, true,
                           [&](int32_t twips) {
                             record.fixed().setBaselineOffset(low16Signed(twips));
                             addCharFlags(record.fixed(), CharAttributeFlags::Baseline);
                           });
      break;
  }
}

// Capitals: each write clears the other two mode bits; the font variant
// comes after the transform.
void applyCaps(StyleRecordView fixed, const CurrentStyle& style) {
  const auto setCaps = [&](uint8_t mode) {
    const uint8_t others = CapsMode::Mask & static_cast<uint8_t>(~mode);
    fixed.setCapsMode(static_cast<uint8_t>((fixed.capsMode() & ~others) | mode));
    addCharFlags(fixed, CharAttributeFlags::Caps);
  };
  if (style.valueKeyword(kPropTextTransform) == kValUppercase) setCaps(CapsMode::All);
  int32_t variant = style.valueKeyword(kPropFontVariantCaps);
  if (variant == kNoValueKeyword) variant = style.valueKeyword(kPropFontVariant);
  if (variant == kValSmallCaps) {
    setCaps(CapsMode::Small);
  } else if (variant == kValPetiteCaps) {
    setCaps(CapsMode::Petite);
  }
}

void applyLetterSpacing(RecordWriter& record, const CurrentStyle& style) {
  const auto setSpacing = [&](int32_t twips) {
    record.fixed().setLetterSpacing(low16Signed(twips));
    addCharFlags(record.fixed(), CharAttributeFlags::LetterSpacing);
  };
  if (style.valueKeyword(kPropLetterSpacing) == kValNormal) {
    setSpacing(0);
  } else {
    writeCharacterLength(record, parseLength(style.valueText(kPropLetterSpacing)),
                         AttributeId::LetterSpacingRelative, MeasureUnit::Percent, false,
                         setSpacing);
  }
}

}  // namespace

void applyCharacter(RecordWriter& record, const CurrentStyle& style) {
  applyFont(record, style);
  applyTextDecoration(record.fixed(), style);
  applyColors(record, style);
  applyVerticalAlign(record, style);
  applyCaps(record.fixed(), style);
  applyLetterSpacing(record, style);
}

void writeBackgroundAlpha(RecordWriter& record, std::string_view alphaText) {
  if (alphaText.empty()) return;
  record.appendByteValue(AttributeId::BackgroundAlpha, fractionToByte(alphaText));
}

}  // namespace cssfilter
