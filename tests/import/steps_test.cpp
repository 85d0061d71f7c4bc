// Attribute steps over style sheets built by hand: selectors and values that
// the parser never lets through, and the readers' per-side results.
#include "tests/import/sheet_support.h"

#include <optional>

#include "format/attribute_record.h"
#include "import/attribute_steps.h"
#include "model/properties.h"

namespace cssfilter::test {
namespace {

// A contextual selector yields a record with an empty name, so the second rule, whose name is
// empty too, lands in the same record instead of adding one. Neither rule's red may reach that
// record: the text colour stays TextColorNone, and the one attribute is a marker with value 0 and
// no payload.
TEST(ImportSelector, ContextualSelectorGetsOnlyItsMarker) {
  SheetBuilder sheet;
  Arena& arena = sheet.arena();
  // The chain holds the selectors before the last one. It is handed over by pointer and separately
  // from p, and both are made in the sheet's own arena so that they live as long as the sheet
  // does.
  SelectorList chain(arena);
  chain.push_back(CssFactory::makeSimpleSelector(arena, "div"));
  SelectorList selectors(arena);
  selectors.push_back(CssFactory::instance().makeContextualSelector(
      arena, &chain, CssFactory::makeSimpleSelector(arena, "p")));
  sheet.rule(selectors, {{kPropColor, "red"}});
  sheet.rule({""}, {{kPropColor, "red"}});  // the same (empty) name
  SheetImport import(sheet.take());
  const DecodedResult result = import.finish();

  ASSERT_EQ(result.records.size(), 1u);
  const DecodedRecord& record = result.records[0];
  EXPECT_EQ(record.fixed().nameSize(), 2);
  EXPECT_EQ(record.fixed().styleKind(), 0);
  EXPECT_EQ(record.fixed().listSettingA(), 0);
  EXPECT_EQ(record.fixed().textColor(), TextColorNone);
  ASSERT_EQ(record.attributes.size(), 1u);
  const DecodedAttribute& marker = record.attributes[0];
  EXPECT_EQ(marker.kind, AttributeKind::Enumerated);
  EXPECT_EQ(marker.attributeId, AttributeId::Contextual);
  EXPECT_EQ(marker.value, 0u);
  EXPECT_EQ(marker.payloadType, PayloadType::None);
}

// Display keywords that the parser refuses still map as the table says.
TEST(ApplyDeclarations, DisplayKeywordsThatStop) {
  // A value of 0 is this table's sign for a keyword that must leave no attribute at all; it
  // selects the first branch in the loop below.
  const std::tuple<const char*, uint32_t> cases[] = {
      {"compact", AttributeValue::Compact},
      {"marker", AttributeValue::Marker},
      {"inherit", 0},
      {"auto", 0},
  };
  for (const auto& [display, value] : cases) {
    // The colour comes after display on purpose. If it is missing from the record, the display
    // keyword ended the processing of the rule before the later declaration was reached.
    const DecodedRecord r = importOne("x", {{kPropDisplay, display}, {kPropColor, "red"}});
    EXPECT_EQ(r.fixed().styleKind(), 0) << display;
    EXPECT_EQ(r.fixed().textColor(), TextColorNone) << display;
    EXPECT_EQ(r.fixed().listSettingA(), 0) << display;
    if (value == 0) {
      EXPECT_TRUE(r.attributes.empty()) << display;
    } else {
      ASSERT_EQ(r.attributes.size(), 1u) << display;
      EXPECT_EQ(r.attributes[0].value, value);
      EXPECT_EQ(r.attributes[0].kind, AttributeKind::Enumerated);
    }
  }
}

TEST(ApplyParagraph, LineHeightWithoutUnitSetsNothing) {
  // A bare number and two keywords: none carries a unit, so none gives a length.
  for (const char* value : {"1.5", "large", "auto"}) {
    const DecodedRecord r = importOne("x", {{kPropLineHeight, value}});
    EXPECT_EQ(r.fixed().lineSpacing(), 0) << value;
    // The flag is checked as well because a spacing of 0 alone could not tell an unset value from
    // one set to zero.
    EXPECT_EQ(r.fixed().paraFlags() & ParaAttributeFlags::LineSpacing, 0u) << value;
  }
}

TEST(ApplyCharacter, ValuesThatSetNothing) {
  // Display block accounts for the single attribute expected below. Each other declaration holds a
  // value that must leave no trace: a flag, a background or a second attribute would show that one
  // slipped through. The family list of bare commas contains no name, so the face name stays
  // empty.
  const DecodedRecord r = importOne("x", {{kPropDisplay, "block"},
                                          {kPropFontWeight, "inherit"},
                                          {kPropFontFamily, ",,,"},
                                          {kPropBackgroundColor, "transparent"},
                                          {kPropColor, "inherit"},
                                          {kPropVerticalAlign, "text-top"},
                                          {kPropTextDecoration, "blink Underline"},
                                          {kPropFontSize, "larger"}});
  EXPECT_EQ(r.fixed().charFlags(), 0u);
  EXPECT_EQ(r.fixed().textBackground(), BackgroundNone);
  ASSERT_EQ(r.attributes.size(), 1u) << dumpRecord(r);  // the display record only
  EXPECT_EQ(r.fixed().faceName()[0], 0);
}

TEST(ApplyCharacter, AlphaBelowZeroGivesZero) {
  // The alpha of -1 is raised to 0 and still written as an attribute, not dropped. The colour
  // beside it is kept: blue 255 sits in the third byte, giving 0x00FF0000.
  const DecodedRecord r = importOne("x", {{kPropBackgroundColor, "rgba(0,0,255,-1)"}});
  ASSERT_EQ(r.attributes.size(), 1u);
  EXPECT_EQ(r.attributes[0].attributeId, AttributeId::BackgroundAlpha);
  EXPECT_EQ(r.attributes[0].byteValue(), 0);
  EXPECT_EQ(r.fixed().textBackground(), 0x00FF0000u);
}

TEST(ApplyCharacter, FaceNameWideKeepsItsTerminatorBelow32Units) {
  // The name has 26 + 5 = 31 letters, which fill units 0 to 30 and leave unit 31 for the
  // terminator. The wide name is addressed in bytes, so unit 30 starts at byte 60.
  const DecodedRecord r = importOne("x", {{kPropFontFamily, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde"}});
  EXPECT_EQ(readU16(r.fixed().faceNameWide() + 2 * 30), u'e');
  EXPECT_EQ(readU16(r.fixed().faceNameWide() + 2 * 31), 0);
  EXPECT_EQ(r.fixed().faceName()[31], 0);
}

// The readers over the style of td.
class Readers : public ::testing::Test {
 protected:
  // Must run before style(), which dereferences an optional that is empty until then. The sheet is
  // stored first because the style is built from its declaration groups; as the earlier member, it
  // is also destroyed after the style.
  void load(SheetBuilder& sheet) {
    sheet_ = sheet.take();
    const DeclarationGroups& groups = sheet_->declarationGroups();
    style_.emplace(groups, groups.find("td"));
  }
  const CurrentStyle& style() const { return *style_; }

 private:
  std::unique_ptr<Stylesheet> sheet_;
  std::optional<CurrentStyle> style_;
};

// Sides are ordered left, top, right, bottom. A side counts as bordered when it has both a style
// and a width: top lacks a width and left lacks a style, so right alone remains, with 3pt * 20 =
// 60 and bit 2 in the side mask. Colours are reported regardless, with their bits starting at bit
// 8: left and top give 0x100 | 0x200 = 0x300.
TEST_F(Readers, BordersReportColoursOfUnborderedSides) {
  SheetBuilder sheet;
  sheet.rule({"td"}, {{kPropBorderTopStyle, "solid"},
                      {kPropBorderTopColor, "red"},
                      {kPropBorderLeftWidth, "2pt"},
                      {kPropBorderLeftColor, "blue"},
                      {kPropBorderRightWidth, "3pt"},
                      {kPropBorderRightStyle, "double"}});
  load(sheet);
  BorderInfo info;
  ASSERT_TRUE(readBorders(style(), info));
  EXPECT_EQ(info.widths, (SideValues{-1, -1, 60, -1}));
  EXPECT_EQ(info.colors, (SideValues{0x00FF0000, 0x000000FF, 0, 0}));
  EXPECT_EQ(info.colorMask, 0x300u);
  EXPECT_EQ(info.sideMask, 0x4u);
  EXPECT_EQ(info.frameFlags, FrameFlags::Right | FrameFlags::Double);
  EXPECT_EQ(info.lineWidth, 60u);
}

TEST_F(Readers, LaterBorderDeclarationsReplaceEarlierOnes) {
  SheetBuilder sheet;
  sheet.rule({"td"}, {{kPropBorderLeftStyle, "solid"},
                      {kPropBorderLeftWidth, "2pt"},
                      {kPropBorderLeftColor, "red"},
                      {kPropBorderTopStyle, "solid"},
                      {kPropBorderTopWidth, "1pt"}});
  sheet.rule({"p"}, {{kPropBorderLeftWidth, "9pt"}});
  // Declarations replace each other one property at a time. Left loses its 2pt to -1 and so drops
  // out of the side mask, though its colour stays. Top takes the new double style but keeps 1pt =
  // 20 from the first rule. The 9pt given to p must not show up in td.
  sheet.rule({"td"}, {{kPropBorderLeftWidth, "wide"},      // gives -1
                      {kPropBorderLeftColor, "nocolour"},  // leaves red
                      {kPropBorderTopStyle, "double"}});
  load(sheet);
  BorderInfo info;
  ASSERT_TRUE(readBorders(style(), info));
  EXPECT_EQ(info.sideMask, 0x2u);
  EXPECT_EQ(info.widths, (SideValues{-1, 20, -1, -1}));
  EXPECT_EQ(info.colors[0], 0x000000FF);
  EXPECT_EQ(info.colorMask, 0x100u);
  EXPECT_EQ(info.frameFlags, FrameFlags::Top | FrameFlags::Double);
}

// With nothing to read, both readers return false and leave -1 for each side, so a caller can tell
// an absent width from a width of 0.
TEST_F(Readers, StyleWithoutBordersReadsNone) {
  SheetBuilder sheet;
  sheet.rule({"td"}, {{kPropColor, "red"}});
  load(sheet);
  BorderInfo info;
  EXPECT_FALSE(readBorders(style(), info));
  EXPECT_EQ(info.widths, (SideValues{-1, -1, -1, -1}));
  EXPECT_EQ(info.lineWidth, 0u);
  EXPECT_EQ(info.frameFlags, 0);
  SideValues paddings;
  EXPECT_FALSE(readPadding(style(), paddings));
  EXPECT_EQ(paddings, (SideValues{-1, -1, -1, -1}));
}

// The later 1em replaces the 2pt on the left with -1 instead of leaving 40 in place, and the
// percentage gives -1 too. Top keeps -2 * 20 = -40, and that one value is enough for the reader to
// return true.
TEST_F(Readers, PaddingsByLaterDeclaration) {
  SheetBuilder sheet;
  sheet.rule({"td"}, {{kPropPaddingLeft, "2pt"},
                      {kPropPaddingTop, "-2pt"},
                      {kPropPaddingRight, "1em"},
                      {kPropPaddingBottom, "10%"}});
  sheet.rule({"td"}, {{kPropPaddingLeft, "1em"}});
  load(sheet);
  SideValues paddings;
  EXPECT_TRUE(readPadding(style(), paddings));  // -40 counts
  EXPECT_EQ(paddings, (SideValues{-1, -40, -1, -1}));
}

TEST(WorkBuffer, GrowsToExactlyWhatOneRecordNeeds) {
  // At 32000 characters the name alone pushes the second record past the initial buffer size,
  // while the first record stays small.
  const std::string longName(32000, 'q');
  SheetBuilder sheet;
  sheet.rule({"small"}, {{kPropColor, "red"}});
  sheet.rule({longName.c_str()}, {{kPropOpacity, "0.5"}, {kPropZIndex, "1"}});
  SheetImport import(sheet.take());
  EXPECT_EQ(import.job().records().workBufferCapacity(), RecordWriter::kWorkBufferSize);
  const DecodedResult result = import.finish();
  ASSERT_EQ(result.records.size(), 2u);
  // The finished first record moved out first; then the buffer grew with the
  // second record alone, append by append.
  EXPECT_EQ(import.job().records().workBufferCapacity(), result.records[1].bytes.size());
  // Shows that growth really was needed; a record that fitted would have left the capacity at its
  // starting size.
  EXPECT_GT(result.records[1].bytes.size(), RecordWriter::kWorkBufferSize);
}

}  // namespace
}  // namespace cssfilter::test
