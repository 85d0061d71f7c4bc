// The table block of table-like styles, and the test that makes a style
// without display a table cell.
#include "format/table_block.h"

#include "import/attribute_steps.h"
#include "model/properties.h"

namespace cssfilter {

// Any one of these turns a style without display into a table cell. Background color is not among
// them, although writeTableBlock stores it. A list shorter than kCellPropertyCount would compile
// and end in zero ids.
const std::array<int16_t, kCellPropertyCount> cellPropertyIds = {
    kPropBorder,
    kPropBorderTop,
    kPropBorderLeft,
    kPropBorderRight,
    kPropBorderBottom,
    kPropPadding,
    kPropPaddingTop,
    kPropPaddingLeft,
    kPropPaddingRight,
    kPropPaddingBottom,
    kPropVerticalAlign,
    kPropBorderStyle,
    kPropBorderBottomColor,
    kPropBorderBottomStyle,
    kPropBorderBottomWidth,
    kPropBorderLeftColor,
    kPropBorderLeftStyle,
    kPropBorderLeftWidth,
    kPropBorderRightColor,
    kPropBorderRightStyle,
    kPropBorderRightWidth,
    kPropBorderTopColor,
    kPropBorderTopStyle,
    kPropBorderTopWidth,
};

namespace {

// Indexed by side like the padding values, so the order left, top, right, bottom has to match
// theirs.
constexpr uint32_t kPaddingFlags[4] = {TableBlockFlags::PaddingLeft, TableBlockFlags::PaddingTop,
                                       TableBlockFlags::PaddingRight,
                                       TableBlockFlags::PaddingBottom};

}  // namespace

void writeTableBlock(RecordWriter& record, const CurrentStyle& style) {
  uint8_t bytes[TableBlock::kSize] = {};
  const TableBlockView block(bytes);
  // The default side paddings are stored without their flags; a flag is set below only for a
  // padding that the style gives.
  block.setPadding(kSideLeft, TableBlock::kDefaultSidePadding);
  block.setPadding(kSideRight, TableBlock::kDefaultSidePadding);
  block.setBackground(BackgroundNone);
  uint32_t flags = 0;

  BorderInfo borders;
  if (readBorders(style, borders)) {
    // The side mask uses the block's own flag bits and is merged unchanged.
    flags |= borders.sideMask;
    for (std::size_t side = 0; side < 4; ++side) {
      // A color is stored only for a side that has a border.
      if ((borders.sideMask & kBorderFlags[side]) == 0) continue;
      block.setBorderWidth(side, static_cast<uint16_t>(borders.widths[side]));
      if (borders.colorMask & kBorderColorFlags[side]) {
        block.setBorderColor(side, static_cast<uint32_t>(borders.colors[side]));
        flags |= kBorderColorFlags[side];
      }
    }
  }

  if (const int32_t background = style.readColor(kPropBackgroundColor); background != -1) {
    block.setBackground(static_cast<uint32_t>(background));
    flags |= TableBlockFlags::Background;
  }

  // Any other keyword leaves -1, so neither the field nor its flag is set.
  int32_t align = -1;
  switch (style.valueKeyword(kPropVerticalAlign)) {
    case kValTop: align = TableVerticalAlign::Top; break;
    case kValMiddle: align = TableVerticalAlign::Middle; break;
    case kValBottom: align = TableVerticalAlign::Bottom; break;
    default: break;
  }
  if (align != -1) {
    block.setVerticalAlign(static_cast<uint8_t>(align));
    flags |= TableBlockFlags::VerticalAlign;
  }

  SideValues paddings;
  if (readPadding(style, paddings)) {
    for (std::size_t side = 0; side < 4; ++side) {
      // A negative value means no padding for this side and keeps the default; a padding of 0
      // replaces it and sets the flag.
      if (paddings[side] < 0) continue;
      block.setPadding(side, static_cast<uint16_t>(paddings[side]));
      flags |= kPaddingFlags[side];
    }
  }
  block.setFlags(flags);
  // The block goes out before the box records, which are attribute records of their own and would
  // otherwise separate it from its display header.
  record.append(bytes, TableBlock::kSize);

  writeBoxRecords(record, style);
}

// Only the presence of text counts: a vertical-align of baseline makes a cell, though
// writeTableBlock stores no alignment for it.
bool hasCellProperties(const CurrentStyle& style) {
  for (int16_t id : cellPropertyIds) {
    if (!style.valueText(id).empty()) return true;
  }
  return false;
}

}  // namespace cssfilter
