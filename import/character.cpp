// Character attributes: face, size, weight, style, decoration, colours,
// vertical alignment, capitals and letter spacing.
#include <cmath>
#include <string>

#include "format/attribute_record.h"
#include "import/import_values.h"
#include "import/importer.h"
#include "model/color.h"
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
    case kVal500: return 400;
    case kValBold:
    case kValBolder:
    case kVal600:
    case kVal700:
    case kVal800:
    case kVal900: return 700;
    default: return 0;
  }
}

// The host's negative font height of a size step.
int32_t keywordFontHeight(int16_t step) { return truncateToInt(-220 * std::pow(1.2, step)); }

}  // namespace

void CssImporter::applyCharacter() {
  StyleRecordView fixed = recordTemplate();
  uint32_t flags = fixed.charFlags();

  // Font family: the first family as written, generic families mapped.
  const std::string_view family = valueText(kPropFontFamily);
  if (const std::string_view face = faceOf(family); !face.empty()) {
    fixed.setFaceName(face);
    faceText.assign(face);
    toWide(faceText, CP_ACP, faceTextWide);
    fixed.setFaceNameWide(faceTextWide);  // its terminator copied when it fits
    flags |= CharAttributeFlags::FaceName;
  }

  const std::string_view size = valueText(kPropFontSize);
  if (!size.empty()) {
    const LengthValue length = parseLength(size);
    if (isAbsoluteUnit(length.unit)) {
      const int64_t height = -static_cast<int64_t>(toTwips(length.number, length.unit));
      if (height != 0) {
        fixed.setFontHeight(low16Signed(height));
        flags |= CharAttributeFlags::FontHeight;
      }
    } else if (length.unit == LengthUnit::Em) {
      if (length.number != 0)
        writeMeasure(truncateToInt(length.number * 100), AttributeId::FontSizeRelative,
                     MeasureUnit::EmHundredths);
    } else if (length.unit == LengthUnit::Percent) {
      if (length.number != 0)
        writeMeasure(truncateToInt(length.number), AttributeId::FontSizeRelative,
                     MeasureUnit::Percent);
    } else if (length.unit == LengthUnit::FontSizeKeyword && !length.keyword.empty()) {
      const int32_t height = keywordFontHeight(fontSizeStep(length.keyword));
      if (height != 0) {
        fixed.setFontHeight(low16Signed(height));
        flags |= CharAttributeFlags::FontHeight;
      }
    }
  }

  if (const uint16_t weight = fontWeightOf(valueKeyword(kPropFontWeight)); weight != 0) {
    fixed.setFontWeight(weight);
    flags |= CharAttributeFlags::FontWeight;
  }

  switch (valueKeyword(kPropFontStyle)) {
    case kValItalic:
      fixed.setItalic(1);
      flags |= CharAttributeFlags::Italic;
      break;
    case kValNormal:
      fixed.setItalic(0);
      flags |= CharAttributeFlags::Italic;
      break;
    default: break;
  }

  // Text decoration: words from left to right, a later one overriding.
  const std::string_view decoration = valueText(kPropTextDecoration);
  if (!decoration.empty()) {
    // The words between runs of spaces, each with the one after it.
    std::size_t pos = 0;
    for (std::string_view word = nextToken(decoration, " ", pos); !word.empty();) {
      std::string_view next = nextToken(decoration, " ", pos);
      switch (lookupValueKeyword(word)) {
        case kValNone:
          fixed.setUnderline(0);
          fixed.setStrikeout(0);
          flags |= CharAttributeFlags::Underline | CharAttributeFlags::Strikeout;
          break;
        case kValLineThrough:
          fixed.setStrikeout(1);
          flags |= CharAttributeFlags::Strikeout;
          break;
        case kValUnderline:
          if (next == "double") {
            fixed.setUnderline(2);
            next = nextToken(decoration, " ", pos);  // "double" is used up
          } else {
            fixed.setUnderline(1);
          }
          flags |= CharAttributeFlags::Underline;
          break;
        default: break;
      }
      word = next;
    }
  }

  if (const int32_t color = readColor(kPropColor); color != -1) {
    fixed.setTextColor(static_cast<uint32_t>(color));
    flags |= CharAttributeFlags::TextColor;
  }

  std::string_view alphaText;
  if (const int32_t background = readColor(kPropBackgroundColor, &alphaText); background != -1) {
    fixed.setTextBackground(static_cast<uint32_t>(background));
    flags |= CharAttributeFlags::TextBackground;
  }
  fixed.setCharFlags(flags);
  writeBackgroundAlpha(alphaText);

  switch (valueKeyword(kPropVerticalAlign)) {
    case kValSub: writeMeasure(-25, AttributeId::VerticalAlign, MeasureUnit::Percent); break;
    case kValSuper: writeMeasure(35, AttributeId::VerticalAlign, MeasureUnit::Percent); break;
    case kValTop:
    case kValMiddle:
    case kValBottom: break;  // table cells take these
    default: {
      const std::string_view value = valueText(kPropVerticalAlign);
      if (value.empty()) break;
      const LengthValue length = parseLength(value);
      if (isAbsoluteUnit(length.unit)) {
        const int32_t offset = toTwips(length.number, length.unit);
        if (offset != 0) {
          fixed.setBaselineOffset(low16Signed(offset));
          flags |= CharAttributeFlags::Baseline;
        }
      } else if (length.unit == LengthUnit::Em) {
        if (length.number != 0)
          writeMeasure(truncateToInt(length.number * 100), AttributeId::VerticalAlign,
                       MeasureUnit::Percent);
      } else if (length.unit == LengthUnit::Percent) {
        if (length.number != 0)
          writeMeasure(truncateToInt(length.number), AttributeId::VerticalAlign,
                       MeasureUnit::Percent);
      }
      break;
    }
  }

  // Capitals: each write clears the other two mode bits.
  if (valueKeyword(kPropTextTransform) == kValUppercase) {
    fixed.setCapsMode(static_cast<uint8_t>((fixed.capsMode() & 0x9F) | CapsMode::All));
    flags |= CharAttributeFlags::Caps;
  }
  int32_t variant = valueKeyword(kPropFontVariantCaps);
  if (variant == -1) variant = valueKeyword(kPropFontVariant);
  if (variant == kValSmallCaps) {
    fixed.setCapsMode(static_cast<uint8_t>((fixed.capsMode() & 0xAF) | CapsMode::Small));
    flags |= CharAttributeFlags::Caps;
  } else if (variant == kValPetiteCaps) {
    fixed.setCapsMode(static_cast<uint8_t>((fixed.capsMode() & 0xCF) | CapsMode::Petite));
    flags |= CharAttributeFlags::Caps;
  }

  if (valueKeyword(kPropLetterSpacing) == kValNormal) {
    fixed.setLetterSpacing(0);
    flags |= CharAttributeFlags::LetterSpacing;
  } else if (const std::string_view spacing = valueText(kPropLetterSpacing); !spacing.empty()) {
    const LengthValue length = parseLength(spacing);
    if (isAbsoluteUnit(length.unit)) {
      const int32_t twips = toTwips(length.number, length.unit);
      if (twips != 0) {
        fixed.setLetterSpacing(low16Signed(twips));
        flags |= CharAttributeFlags::LetterSpacing;
      }
    } else if (length.unit == LengthUnit::Em && length.number != 0) {
      writeMeasure(truncateToInt(length.number * 100), AttributeId::LetterSpacingRelative,
                   MeasureUnit::Percent);
    }
  }
  fixed.setCharFlags(flags);
}

int32_t CssImporter::readColor(int16_t propertyId, std::string_view* alphaText) const {
  const std::string_view value = valueText(propertyId);
  std::string_view alpha;
  const int32_t color = value.empty() ? -1 : parseColor(value, alpha);
  if (alphaText) *alphaText = alpha;
  return color;
}

void CssImporter::writeBackgroundAlpha(std::string_view alphaText) {
  if (alphaText.empty()) return;
  appendByteValue(AttributeId::BackgroundAlpha, fractionToByte(alphaText));
}

}  // namespace cssfilter
