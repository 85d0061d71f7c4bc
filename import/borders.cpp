// Border and padding readers. They walk the style's declarations one by one:
// the last declaration of a side's border style or width counts whatever it
// holds, while a colour that does not parse and an empty padding leave an
// earlier one. Sides go left, top, right, bottom.
#include <array>
#include <cstddef>

#include "format/table_block.h"
#include "import/attribute_steps.h"
#include "import/import_values.h"
#include "model/color.h"
#include "model/declaration.h"
#include "model/length.h"
#include "model/properties.h"

namespace cssfilter {
namespace {

enum class BorderPart { Style, Width, Color };

struct BorderProperty {
  int16_t id;
  std::size_t side;
  BorderPart part;
};

constexpr BorderProperty kBorderProperties[] = {
    {kPropBorderLeftStyle, kSideLeft, BorderPart::Style},
    {kPropBorderTopStyle, kSideTop, BorderPart::Style},
    {kPropBorderRightStyle, kSideRight, BorderPart::Style},
    {kPropBorderBottomStyle, kSideBottom, BorderPart::Style},
    {kPropBorderLeftWidth, kSideLeft, BorderPart::Width},
    {kPropBorderTopWidth, kSideTop, BorderPart::Width},
    {kPropBorderRightWidth, kSideRight, BorderPart::Width},
    {kPropBorderBottomWidth, kSideBottom, BorderPart::Width},
    {kPropBorderLeftColor, kSideLeft, BorderPart::Color},
    {kPropBorderTopColor, kSideTop, BorderPart::Color},
    {kPropBorderRightColor, kSideRight, BorderPart::Color},
    {kPropBorderBottomColor, kSideBottom, BorderPart::Color},
};

// Property id -> its entry above, or null: a lookup per declaration.
constexpr std::array<const BorderProperty*, kPropertyCount> makeBorderPropertyIndex() {
  std::array<const BorderProperty*, kPropertyCount> index{};
  for (const BorderProperty& p : kBorderProperties) index[static_cast<std::size_t>(p.id)] = &p;
  return index;
}

constexpr std::array<const BorderProperty*, kPropertyCount> kBorderPropertyIndex =
    makeBorderPropertyIndex();

const BorderProperty* borderPropertyOf(int16_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= kPropertyCount) return nullptr;
  return kBorderPropertyIndex[static_cast<std::size_t>(id)];
}

// Per side, in side order: the FrameFlags bit (left 1, top 4, right 2,
// bottom 8). sideMask and colorMask use the table block's border flags.
constexpr uint16_t kFrameSideBits[4] = {FrameFlags::Left, FrameFlags::Top, FrameFlags::Right,
                                        FrameFlags::Bottom};

// The style codes of borderStyleCode, which are also the line kinds.
constexpr int32_t kLineNone = 2;
constexpr int32_t kLineSingle = 6;
constexpr int32_t kLineDouble = 7;

}  // namespace

int32_t borderStyleCode(std::string_view value) {
  switch (lookupValueKeyword(value)) {
    case kValNone: return kLineNone;
    case kValDotted:
    case kValDashed:
    case kValSolid:
    case kValGroove:
    case kValRidge:
    case kValInset:
    case kValOutset: return kLineSingle;
    case kValDouble: return kLineDouble;
    default: return -1;  // "hidden" too
  }
}

int32_t borderWidthTwips(std::string_view value) {
  switch (lookupValueKeyword(value)) {
    case kValThin: return 15;
    case kValMedium: return 30;
    case kValThick: return 60;
    default: break;
  }
  const LengthValue length = parseLength(value);
  if (length.unit == LengthUnit::None) return -1;
  return toTwips(length.number, length.unit);
}

int32_t firstNonZero(const SideValues& values) {
  for (int32_t v : values) {
    if (v != 0) return v;
  }
  return 0;
}

bool readBorders(const CurrentStyle& style, BorderInfo& info) {
  info.widths.fill(-1);
  info.colors.fill(0);
  info.lineWidth = 0;
  info.frameFlags = 0;
  info.sideMask = 0;
  info.colorMask = 0;
  SideValues styles;
  SideValues widths;
  styles.fill(-1);
  widths.fill(-1);

  const std::span<const int16_t> ids = style.ids();
  const std::span<const Declaration* const> declarations = style.declarations();
  // The last declaration of a side's style or width counts, and the last
  // colour that parses: walking from the end, the first one met is taken
  // and the earlier ones are not read at all (a style of a name used by
  // many rules has many of them); the walk ends when all twelve are taken.
  bool styleSet[4] = {}, widthSet[4] = {}, colorSet[4] = {};
  std::size_t taken = 0;
  for (std::size_t n = ids.size(); n-- > 0 && taken < 12;) {
    const BorderProperty* property = borderPropertyOf(ids[n]);
    if (property == nullptr) continue;
    const Declaration* declaration = declarations[n];
    const std::size_t side = property->side;
    switch (property->part) {
      case BorderPart::Style:
        if (styleSet[side]) break;
        styles[side] = borderStyleCode(declaration->value());
        styleSet[side] = true;
        ++taken;
        break;
      case BorderPart::Width:
        if (widthSet[side]) break;
        widths[side] = borderWidthTwips(declaration->value());
        widthSet[side] = true;
        ++taken;
        break;
      case BorderPart::Color: {
        if (colorSet[side]) break;
        const int32_t color = parseColor(declaration->value());
        if (color != -1) {  // an unparsed colour leaves an earlier one
          info.colors[side] = color;
          info.colorMask |= kBorderColorFlags[side];
          colorSet[side] = true;
          ++taken;
        }
        break;
      }
    }
  }

  int32_t lineKind = -1;
  for (std::size_t side = 0; side < 4; ++side) {
    if (widths[side] < 0 || styles[side] == -1) continue;  // not bordered
    const uint32_t width = static_cast<uint32_t>(widths[side]);
    info.widths[side] = widths[side];
    if (info.sideMask == 0 || info.lineWidth == 0 || info.lineWidth >= width)
      info.lineWidth = width;
    info.frameFlags |= kFrameSideBits[side];
    if (lineKind == -1) {
      lineKind = styles[side];
    } else if (styles[side] != lineKind) {
      lineKind = kLineSingle;  // sides of different kinds make a single line
    }
    info.sideMask |= kBorderFlags[side];
  }
  if (info.sideMask != 0)
    info.frameFlags |= lineKind == kLineDouble ? FrameFlags::Double : FrameFlags::Single;
  return info.sideMask != 0;
}

bool readPadding(const CurrentStyle& style, SideValues& paddings) {
  // The last non-empty declaration of a side wins, also one that gives -1:
  // only lengths in twips count.
  const SideDeclarations last = style.lastPerSide(
      {kPropPaddingLeft, kPropPaddingTop, kPropPaddingRight, kPropPaddingBottom}, true);
  for (std::size_t side = 0; side < 4; ++side) {
    const auto m = last[side] ? measureOf(parseLength(last[side]->value())) : std::nullopt;
    paddings[side] = m && m->isTwips() ? m->number : -1;
  }
  for (int32_t v : paddings) {
    if (v != -1) return true;
  }
  return false;
}

}  // namespace cssfilter
