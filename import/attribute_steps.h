// The attribute steps of the import: each reads the current style and fills
// fields of the current record's fixed part or appends attribute records to
// it, in the order that the host expects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "import/current_style.h"
#include "import/record_writer.h"

namespace cssfilter {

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
  SideValues widths;    // twips of each bordered side, -1 for the others
  SideValues colors;    // the recognised colour of each side, 0 when none
  uint32_t lineWidth;   // the width of a single frame line, 0 without borders
  uint16_t frameFlags;  // FrameFlags side bits and the line kind
  uint32_t sideMask;    // bordered sides: left 0x1, top 0x2, right 0x4, bottom 0x8
  uint32_t colorMask;   // sides with a colour: left 0x100 ... bottom 0x800
};

// A value keyword and the AttributeValue it maps to.
struct KeywordValue {
  int32_t keyword;
  uint32_t value;
};

// Decides the style's kind from its display value, writes the display
// record and runs the other steps for a style that continues.
void applyDeclarations(RecordWriter& record, const CurrentStyle& style);

// Paragraph, margins and lists.
void applyParagraph(RecordWriter& record, const CurrentStyle& style, bool tableLike);
void applyMargins(RecordWriter& record, const CurrentStyle& style);
void applyListStyle(RecordWriter& record, const CurrentStyle& style);

// Character attributes.
void applyCharacter(RecordWriter& record, const CurrentStyle& style);
// The BackgroundAlpha record of an alpha text; nothing for "".
void writeBackgroundAlpha(RecordWriter& record, std::string_view alphaText);

// Borders and paddings: the last declaration of each side counts.
bool readBorders(const CurrentStyle& style, BorderInfo& info);
bool readPadding(const CurrentStyle& style, SideValues& paddings);
// 2 for "none", 6 for a single-line style, 7 for "double", -1 otherwise.
int32_t borderStyleCode(std::string_view value);
// Twips of a width keyword or a length; -1 when the value is neither.
int32_t borderWidthTwips(std::string_view value);
// The first value that is not 0, or 0.
int32_t firstNonZero(const SideValues& values);

// Box, position and other attribute records.
// The margin records, then the width, height, position and offsets.
void writeBoxRecords(RecordWriter& record, const CurrentStyle& style);
void writeFloat(RecordWriter& record, const CurrentStyle& style);
void writePageBreaks(RecordWriter& record, const CurrentStyle& style);
// The z-index, opacity and direction records.
void writeMisc(RecordWriter& record, const CurrentStyle& style);
// An Enumerated record of the property's keyword, when `table` maps it.
void writeKeywordRecord(RecordWriter& record, const CurrentStyle& style, int16_t propertyId,
                        uint32_t attributeId, std::span<const KeywordValue> table);

// Table block: the payload of a TableDisplay record, then the margin and
// box records.
void writeTableBlock(RecordWriter& record, const CurrentStyle& style);
bool hasCellProperties(const CurrentStyle& style);

}  // namespace cssfilter
