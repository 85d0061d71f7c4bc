// import/: ZV_Import, which turns CSS text into the host's style records of
// format/. It may include platform/, format/, model/ and parser/, never
// export/.
//
// The import job: turns CSS text into the host's style records, gathered in a
// work buffer and moved in batches into a movable global memory block (the
// result block) that is handed to the host at the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "format/style_list_header.h"
#include "format/style_record.h"
#include "model/properties.h"
#include "model/stylesheet.h"
#include "platform/global_block.h"
#include "platform/win.h"

namespace cssfilter {

class Declaration;
class Selector;
class Stylesheet;

// Generic font families and the face names they stand for. Filled when the
// library is loaded and only read afterwards.
using GenericFontMap = std::map<std::string, std::string, std::less<>>;
extern const GenericFontMap genericFonts;

// The properties whose presence makes a style without display a table cell,
// in the order in which they are tested.
inline constexpr std::size_t kCellPropertyCount = 24;
extern const std::array<int16_t, kCellPropertyCount> cellPropertyIds;

// Side order of every four-element array of the import: left, top, right, bottom.
using SideValues = std::array<int32_t, 4>;

// What readBorders finds in the border declarations of a style.
struct BorderInfo {
  SideValues widths;   // twips of each bordered side, -1 for the others
  SideValues colors;   // the recognised colour of each side, 0 when none
  uint32_t lineWidth;  // the width of a single frame line, 0 without borders
  int32_t frameFlags;  // FrameFlags side bits and the line kind
  int32_t sideMask;    // bordered sides: left 0x1, top 0x2, right 0x4, bottom 0x8
  int32_t colorMask;   // sides with a colour: left 0x100 ... bottom 0x800
};

// Per side, in side order: the last declaration of `entries` for the side's
// property of `sideIds` (with a non-empty value when `skipEmpty`), or null.
using SideDeclarations = std::array<const Declaration*, 4>;
SideDeclarations lastPerSide(std::span<const int16_t> ids,
                             std::span<const Declaration* const> declarations,
                             const std::array<int16_t, 4>& sideIds, bool skipEmpty);

// 2 for "none", 6 for a single-line style, 7 for "double", -1 otherwise.
int32_t borderStyleCode(std::string_view value);
// Twips of a width keyword or a length; -1 when the value is neither.
int32_t borderWidthTwips(std::string_view value);
// The first value that is not 0, or 0.
int32_t firstNonZero(const SideValues& values);

// A value keyword and the AttributeValue it maps to.
struct KeywordValue {
  int32_t keyword;
  uint32_t value;
};

class CssImporter {
 public:
  static constexpr uint32_t kWorkBufferSize = 64000;

  // The six arguments of ZV_Import; only `text` and `resultOut` are used.
  CssImporter(uint32_t arg1, uint32_t arg2, const char* text, HGLOBAL* resultOut, uint32_t arg5,
              uint32_t arg6);
  ~CssImporter();
  CssImporter(const CssImporter&) = delete;
  CssImporter& operator=(const CssImporter&) = delete;

  // The whole import; raises a status code on failure.
  void run();
  // The steps of run().
  void checkInput();
  void parseText();
  void importRules();
  void finishResult();
  // Puts a style sheet built elsewhere in place of parseText() (tests build
  // sheets by hand).
  void setStylesheet(std::unique_ptr<Stylesheet> sheet);

  // Work buffer and result block.
  void append(const void* data, uint32_t n);
  void flushRecords(bool all);
  bool styleExists();

  // Selectors and the shared accessors of the attribute steps.
  void importSelector(const Selector* selector);
  void beginRecord();
  // Resolves the style of selectorText and writes its attribute records.
  void applyDeclarations();
  // Fills styleValues from the declarations of selectorText; false when
  // the name has none.
  bool resolveStyle();
  // The declarations of every rule that selects selectorText, in rule
  // order, with their property ids alongside: the group of the text.
  struct StyleEntries {
    std::span<const int16_t> ids;
    std::span<const Declaration* const> declarations;
  };
  const StyleEntries& currentEntries() const { return entries; }
  std::string_view valueText(int16_t propertyId) const;
  int32_t valueKeyword(int16_t propertyId) const;
  void writeMeasure(int32_t value, uint32_t attributeId, uint32_t unit);

  // Paragraph, margins and lists.
  void applyParagraph();
  void applyMargins();
  // The margin records, then the width, height, position and offsets.
  void writeBoxRecords();
  void applyListStyle();

  // Character attributes and colours.
  void applyCharacter();
  // The colour of the property's value, or -1; `alphaText` receives the
  // alpha of an rgba() value.
  int32_t readColor(int16_t propertyId, std::string_view* alphaText = nullptr) const;
  void writeBackgroundAlpha(std::string_view alphaText);

  // Borders and paddings.
  bool readBorders(BorderInfo& info) const;
  // parseColor and borderWidthTwips of a value, remembered for repeats.
  bool readPadding(SideValues& paddings) const;

  // Box, position and other attribute records.
  void writeWidth();
  void writeHeight();
  void writeOffsets();
  void writePosition();
  void writeFloat();
  void writePageBreaks();
  void writeMisc();
  void writeZIndex();
  void writeOpacity();
  void writeDirection();

  // Table block.
  void writeTableBlock();
  bool hasCellProperties() const;

  // State, for tests.
  const StyleListHeader& header() const { return listHeader; }
  uint32_t workBufferCapacity() const { return workCapacity; }

 private:
  // Sets all four header fields and appends the header.
  void appendAttributeHeader(uint32_t kind, uint32_t attributeId, uint32_t value,
                             uint32_t payloadType);
  void appendEnumerated(uint32_t attributeId, uint32_t value);
  // A Measure record of a length value (width, height, offsets).
  void writeLengthMeasure(int16_t propertyId, uint32_t attributeId);
  // An Enumerated record of the property's keyword, when `table` maps it.
  void writeKeywordRecord(int16_t propertyId, uint32_t attributeId,
                          std::span<const KeywordValue> table);
  void appendByteValue(uint32_t attributeId, uint8_t value);
  // The UTF-16 text, byte-swapped when it is big-endian, converted to ANSI.
  void decodeWideText(bool bigEndian);
  StyleRecordView recordTemplate() { return StyleRecordView(recordFixed); }

  // The groups of the sheet, with a mark per group for the texts imported.
  const DeclarationGroups& sheetGroups();
  // Makes `selector`, whose text is that of `group` (kNoGroup: of no
  // selector of the sheet), the current one and imports it.
  void importSelectorOfGroup(const Selector& selector, uint32_t group);
  // The record of selectorText, the first time that the text comes.
  void importNewText(int selectorType);
  // Drops what views the style sheet, for a new one.
  void forgetSheetViews();
  // Grows the result block to hold at least `size` bytes.
  void reserveResult(uint64_t size);

  uint32_t arg1;
  uint32_t arg2;
  const char* text;
  HGLOBAL* resultOut;
  uint32_t arg5;
  uint32_t arg6;

  GlobalBlockGuard resultBlock;
  uint8_t* resultData = nullptr;  // the result block while it is locked
  StyleListHeader listHeader;
  uint8_t recordFixed[StyleRecord::kFixedPartSize] = {};
  uint8_t attributeHeader[16] = {};
  std::unique_ptr<Stylesheet> stylesheet;
  // The record name bytes of every record begun, for styleExists.
  TextNumbering writtenNames;
  // A mark per group of the sheet for the selector texts imported so far:
  // a text that comes again has had its turn (it got its record, or none
  // can describe it).
  std::vector<uint8_t> groupImported;
  uint32_t resultCapacity = 0;  // bytes of resultBlock; totalSize of them are used
  std::unique_ptr<char[]> ansiText;
  std::unique_ptr<uint8_t[]> workBuffer;
  uint32_t workCapacity = 0;
  uint32_t workUsed = 0;
  uint32_t recordStart = 0;  // offset of the current record in workBuffer
  uint32_t recordBytes = 0;
  std::string selectorText;
  std::u16string selectorTextWide;
  std::string nameBytes;  // selectorTextWide as the record stores it, little-endian
  uint32_t nameSize = 0;
  // The current style: per property id, the value of its last declaration
  // among the rules of the name (null for none), taken from `entries`,
  // whose declarations the style sheet owns. Read only while styleResolved.
  std::array<const std::string_view*, kPropertyCount> styleValues{};
  bool styleResolved = false;
  bool tableLike = false;
  // The face name of the current style and its UTF-16 form, kept for their
  // storage.
  std::string faceText;
  std::u16string faceTextWide;
  StyleEntries entries;  // of the current selector text

  friend class ResultLock;
};

}  // namespace cssfilter

// The import entry point. The first, second, fifth and sixth arguments are
// accepted and not used (32-bit values on the host's platform).
CSSFILTER_EXPORT uint16_t WINAPI ZV_Import(uint32_t arg1, uint32_t arg2, const char* text,
                                           HGLOBAL* resultOut, uint32_t arg5, uint32_t arg6);
