// One style record per distinct selector text, and the step that decides the
// style's kind from its display value.
#include "format/attribute_record.h"
#include "import/attribute_steps.h"
#include "import/importer.h"
#include "model/properties.h"
#include "model/selector.h"
#include "model/stylesheet.h"

namespace cssfilter {
namespace {

struct DisplayMapping {
  // The three rows outside kDisplayMappings hold -1 here; they are picked by name and not
  // searched.
  int32_t keyword;
  uint32_t displayValue;  // 0: no display record
  // StyleKind::None leaves the fixed part's kind as beginRecord set it.
  uint16_t styleKind;
  // The display header is then written as TableDisplay and a table block follows it.
  bool tableLike;
  // When false, the style ends after its display record.
  bool continues;
};

// What each display keyword makes of a style. Keywords not listed give no
// display record, no kind, and stop the style.
constexpr DisplayMapping kDisplayMappings[] = {
    {kValInline, AttributeValue::Inline, StyleKind::Character, false, true},
    {kValBlock, AttributeValue::Block, StyleKind::Paragraph, false, true},
    {kValListItem, AttributeValue::ListItem, StyleKind::Paragraph, false, true},
    {kValTable, AttributeValue::Table, StyleKind::Paragraph, true, true},
    {kValInlineTable, AttributeValue::InlineTable, StyleKind::Paragraph, true, true},
    {kValTableRow, AttributeValue::TableRow, StyleKind::Paragraph, true, true},
    {kValTableCell, AttributeValue::TableCell, StyleKind::Paragraph, true, true},
    {kValNone, AttributeValue::None, StyleKind::None, false, false},
    {kValHidden, AttributeValue::Hidden, StyleKind::None, false, false},
    {kValRunIn, AttributeValue::RunIn, StyleKind::None, false, false},
    {kValCompact, AttributeValue::Compact, StyleKind::None, false, false},
    {kValMarker, AttributeValue::Marker, StyleKind::None, false, false},
    {kValTableRowGroup, AttributeValue::TableRowGroup, StyleKind::None, false, false},
    {kValTableHeaderGroup, AttributeValue::TableHeaderGroup, StyleKind::None, false, false},
    {kValTableFooterGroup, AttributeValue::TableFooterGroup, StyleKind::None, false, false},
    {kValTableColumnGroup, AttributeValue::TableColumnGroup, StyleKind::None, false, false},
    {kValTableColumn, AttributeValue::TableColumn, StyleKind::None, false, false},
    {kValTableCaption, AttributeValue::TableCaption, StyleKind::None, false, false},
};

// For a style without a display keyword but with a border, padding or vertical-align property: it
// is written as a table cell, display record included.
constexpr DisplayMapping kNoDisplayWithCells = {-1, AttributeValue::TableCell, StyleKind::Paragraph,
                                                true, true};
constexpr DisplayMapping kNoDisplay = {-1, 0, StyleKind::Paragraph, false, true};
constexpr DisplayMapping kOtherDisplay = {-1, 0, StyleKind::None, false, false};

const DisplayMapping& displayMappingOf(int32_t keyword) {
  for (const DisplayMapping& m : kDisplayMappings) {
    if (m.keyword == keyword) return m;
  }
  return kOtherDisplay;
}

}  // namespace

// Resizing keeps the entries already in groupImported_ and gives groups added since the last call
// a 0.
const DeclarationGroups& CssImporter::sheetGroups() {
  const DeclarationGroups& groups = stylesheet_->declarationGroups();
  groupImported_.resize(groups.groupCount(), 0);
  return groups;
}

// The order matters: styleExists tests the name that setName stored and adds it to the set, so
// beginRecord has to follow at once. The first selector with a given text gets the record; a later
// one returns here and its group is not read.
void CssImporter::importSelector(const Selector& selector, uint32_t group) {
  if (!records_.setName(selector.text()) || records_.styleExists()) return;

  records_.beginRecord();
  // A contextual selector's record carries this one attribute and none of its declarations.
  if (selector.type() == static_cast<int>(SelectorType::Contextual)) {
    records_.appendEnumerated(AttributeId::Contextual, 0);
  } else {
    applyDeclarations(records_, CurrentStyle(stylesheet_->declarationGroups(), group));
  }
  // The appends count the record's size in the separate fixed part, so it is copied into the work
  // buffer only after the last of them.
  records_.finishRecord();
}

// An empty style leaves the record with its defaults and name alone.
void applyDeclarations(RecordWriter& record, const CurrentStyle& style) {
  if (style.empty()) return;

  const int32_t display = style.valueKeyword(kPropDisplay);
  // For example, padding without display selects the table cell row, color alone selects
  // kNoDisplay, and a keyword missing from the table selects kOtherDisplay, which writes nothing
  // more.
  const DisplayMapping& mapping =
      display == kNoValueKeyword ? (hasCellProperties(style) ? kNoDisplayWithCells : kNoDisplay)
                                 : displayMappingOf(display);
  if (mapping.styleKind != StyleKind::None) record.fixed().setStyleKind(mapping.styleKind);

  if (mapping.displayValue != 0) {
    // For a table-like style the table block must be the very next append, because it is this
    // header's payload.
    record.appendAttributeHeader(
        mapping.tableLike ? AttributeKind::TableDisplay : AttributeKind::Enumerated,
        AttributeId::Display, mapping.displayValue, PayloadType::None);
  }
  if (!mapping.continues) return;
  // The display record's payload, then the margin and box records.
  if (mapping.tableLike) writeTableBlock(record, style);

  applyParagraph(record, style, mapping.tableLike);
  applyListStyle(record, style);
  applyCharacter(record, style);
  writePageBreaks(record, style);
  writeMisc(record, style);

  StyleRecordView fixed = record.fixed();
  // This runs after the property steps, so that only a setting still at zero gets the 1; the OR
  // keeps the flags already set.
  if (fixed.listSettingA() == 0) {
    fixed.setListSettingA(1);
    fixed.setParaFlags(fixed.paraFlags() | ParaAttributeFlags::ListSettingA);
  }
}

}  // namespace cssfilter
