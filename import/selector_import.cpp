// One style record per distinct selector: the record's start, its kind from
// the display value, and the accessors through which the attribute steps read
// the current style and write attribute records.
#include <cstring>

#include "format/attribute_record.h"
#include "import/importer.h"
#include "model/properties.h"
#include "model/selector.h"
#include "model/stylesheet.h"
#include "model/text.h"

namespace cssfilter {
namespace {

// The value of a property that a style does not set.
constexpr std::string_view kNoValue;

// A name whose UTF-16 bytes, terminator included, do not fit the record's
// 16-bit nameSize cannot be described by a record.
constexpr uint32_t kMaxNameSize = 0xFFFF;

struct DisplayMapping {
  int32_t keyword;
  uint32_t displayValue;  // 0: no display record
  uint16_t styleKind;
  bool tableLike;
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

// The record's name bytes into `bytes`: little-endian UTF-16 units.
void writeLittleEndianBytes(const std::u16string& wide, std::string& bytes) {
  bytes.resize(wide.size() * 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    bytes[2 * i] = static_cast<char>(wide[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
}

}  // namespace

void CssImporter::importSelector(const Selector* selector) {
  if (selector == nullptr) return;
  importSelectorOfGroup(*selector, sheetGroups().find(selector->text()));
}

const DeclarationGroups& CssImporter::sheetGroups() {
  const DeclarationGroups& groups = stylesheet->declarationGroups();
  groupImported.resize(groups.groupCount(), 0);
  return groups;
}

void CssImporter::importSelectorOfGroup(const Selector& selector, uint32_t group) {
  selectorText = selector.text();
  // Spares the conversion and the name test for the many repeated texts.
  if (group != DeclarationGroups::kNoGroup) {
    if (groupImported[group]) return;
    groupImported[group] = 1;
  }
  const DeclarationGroups& groups = stylesheet->declarationGroups();
  entries = {groups.ids(group), groups.declarations(group)};
  importNewText(selector.type());
}

void CssImporter::importNewText(int selectorType) {
  toWide(selectorText, CP_ACP, selectorTextWide);
  if (selectorTextWide.size() * 2 > kMaxNameSize) return;  // no record can describe it
  nameSize = static_cast<uint32_t>(selectorTextWide.size() * 2);
  writeLittleEndianBytes(selectorTextWide, nameBytes);
  if (styleExists()) return;

  beginRecord();
  if (selectorType == static_cast<int>(SelectorType::Contextual)) {
    appendEnumerated(AttributeId::Contextual, 0);
  } else {
    applyDeclarations();
  }
  // The finished template goes over the start of the record.
  std::memcpy(workBuffer.get() + recordStart, recordFixed, StyleRecord::kFixedPartSize);
}

void CssImporter::beginRecord() {
  recordStart = workUsed;
  recordBytes = 0;
  ++listHeader.recordCount;
  bool added = false;
  writtenNames.add(nameBytes, added);

  StyleRecordView fixed = recordTemplate();
  fixed.setImportDefaults();
  fixed.setNameSize(static_cast<uint16_t>(nameSize));
  styleResolved = false;
  tableLike = false;

  append(recordFixed, StyleRecord::kFixedPartSize);
  append(nameBytes.data(), nameSize);
}

void CssImporter::applyDeclarations() {
  tableLike = false;
  if (!resolveStyle()) return;

  const int32_t display = valueKeyword(kPropDisplay);
  const DisplayMapping& mapping = display == -1
                                      ? (hasCellProperties() ? kNoDisplayWithCells : kNoDisplay)
                                      : displayMappingOf(display);
  tableLike = mapping.tableLike;
  if (mapping.styleKind != StyleKind::None) recordTemplate().setStyleKind(mapping.styleKind);

  if (mapping.displayValue != 0) {
    appendAttributeHeader(tableLike ? AttributeKind::TableDisplay : AttributeKind::Enumerated,
                          AttributeId::Display, mapping.displayValue, PayloadType::None);
  }
  if (!mapping.continues) return;
  if (tableLike) writeTableBlock();  // the display record's payload, then the box records

  applyParagraph();
  applyListStyle();
  applyCharacter();
  writePageBreaks();
  writeMisc();

  StyleRecordView fixed = recordTemplate();
  if (fixed.listSettingA() == 0) {
    fixed.setListSettingA(1);
    fixed.setParaFlags(fixed.paraFlags() | ParaAttributeFlags::ListSettingA);
  }
}

bool CssImporter::resolveStyle() {
  // The merge that the style sheet's getStyle makes, later declarations
  // winning, without copying a value: walking from the last declaration
  // back, the first one met of a property is kept. Only the kept
  // declarations are read, all in this one loop, whose reads do not wait
  // for one another; an empty value reads as none.
  styleValues.fill(nullptr);
  styleResolved = true;
  const StyleEntries& entries = currentEntries();
  for (std::size_t n = entries.ids.size(); n-- > 0;) {
    const int16_t id = entries.ids[n];
    if (id < 0 || static_cast<std::size_t>(id) >= kPropertyCount) continue;  // never read
    const std::string_view*& value = styleValues[static_cast<std::size_t>(id)];
    if (value != nullptr) continue;
    value = &entries.declarations[n]->propertyValue;
  }
  return !entries.ids.empty();
}

std::string_view CssImporter::valueText(int16_t propertyId) const {
  if (!styleResolved || propertyId < 0 || static_cast<std::size_t>(propertyId) >= kPropertyCount)
    return kNoValue;
  const std::string_view* value = styleValues[static_cast<std::size_t>(propertyId)];
  return value == nullptr ? kNoValue : *value;
}

int32_t CssImporter::valueKeyword(int16_t propertyId) const {
  const std::string_view value = valueText(propertyId);
  if (value.empty()) return -1;
  return lookupValueKeyword(value);
}

void CssImporter::appendAttributeHeader(uint32_t kind, uint32_t attributeId, uint32_t value,
                                        uint32_t payloadType) {
  AttributeRecordView(attributeHeader).setHeader(kind, attributeId, value, payloadType);
  append(attributeHeader, AttributeRecord::kHeaderSize);
}

void CssImporter::appendEnumerated(uint32_t attributeId, uint32_t value) {
  appendAttributeHeader(AttributeKind::Enumerated, attributeId, value, PayloadType::None);
}

void CssImporter::appendByteValue(uint32_t attributeId, uint8_t value) {
  appendAttributeHeader(AttributeKind::ByteValue, attributeId, 0, PayloadType::UInt8);
  append(&value, 1);
}

void CssImporter::writeMeasure(int32_t value, uint32_t attributeId, uint32_t unit) {
  appendAttributeHeader(AttributeKind::Measure, attributeId, unit, PayloadType::Int32);
  uint8_t payload[4];
  writeU32(payload, static_cast<uint32_t>(value));
  append(payload, sizeof payload);
}

}  // namespace cssfilter
