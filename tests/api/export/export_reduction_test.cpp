// Styles based on a parent style leave out or reset what they share with it.
#include "tests/api/export/export_harness.h"

namespace cssfilter::test {
namespace {

// The section's first record: never a parent that reduces anything.
StyleSpec first() { return StyleSpec(u"first", StyleKind::None); }

StyleSpec charStyle(std::u16string name, int16_t parent) {
  StyleSpec s = StyleSpec::character(std::move(name));
  StyleRecordView r = s.record();
  r.setParentIndex(parent);
  r.setCharFlags(CharAttributeFlags::FontHeight | CharAttributeFlags::TextColor |
                 CharAttributeFlags::FaceName);
  r.setFontHeight(-240);
  r.setTextColor(0x000000FF);
  r.setFaceName("Arial");
  return s;
}

const std::string kFullCharRule =
    cssRule("child", {"font-family: 'Arial'", "font-size: 12pt", "color: #FF0000"});

TEST(ExportReduction, CharacterStyleLosesWhatItSharesWithItsParent) {
  EXPECT_EQ(exportText(tableOf({first(), charStyle(u"parent", 0), charStyle(u"child", 2)})),
            cssRule("parent", {"font-family: 'Arial'", "font-size: 12pt", "color: #FF0000"}));

  StyleSpec parent = charStyle(u"parent", 0);
  parent.record().setFontHeight(-200);
  parent.record().setFaceName("ARIAL");  // case matters
  EXPECT_EQ(exportText(tableOf({first(), parent, charStyle(u"child", 2)})),
            cssRule("parent", {"font-family: 'ARIAL'", "font-size: 10pt", "color: #FF0000"}) +
                cssRule("child", {"font-family: 'Arial'", "font-size: 12pt"}));
}

TEST(ExportReduction, NoReductionWithoutAUsableParent) {
  // parentIndex 1 or less, a parent named body in any case, an index past the section.
  struct Case {
    const char* what;
    std::u16string parentName;
    int16_t index;
  };
  const Case cases[] = {
      {"index 0", u"parent", 0},         {"index 1", u"parent", 1},
      {"index -5", u"parent", -5},       {"parent Body", u"Body", 2},
      {"parent BODY", u"BODY", 2},       {"index 4 of 3", u"parent", 4},
      {"index 32767", u"parent", 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StyleSpec parent = charStyle(c.parentName, 0);
    parent.record().setStyleKind(StyleKind::None);  // prints nothing itself
    StyleSpec child = charStyle(u"child", c.index);
    EXPECT_EQ(exportText(tableOf({charStyle(u"first", 0), parent, child})),
              cssRule("first", {"font-family: 'Arial'", "font-size: 12pt", "color: #FF0000"}) +
                  kFullCharRule);
  }
}

TEST(ExportReduction, ParentIsCountedFromTheSectionsFirstRecord) {
  // Index 3 is the third record, whatever kind the records have.
  StyleSpec notParent = charStyle(u"x", 0);
  notParent.record().setStyleKind(StyleKind::None);
  StyleSpec parent = charStyle(u"y", 0);
  parent.record().setStyleKind(StyleKind::None);
  parent.record().setTextColor(0x00FF0000);
  EXPECT_EQ(exportText(tableOf({first(), notParent, parent, charStyle(u"child", 3)})),
            cssRule("child", {"color: #FF0000"}));
}

TEST(ExportReduction, ParagraphStyleCarriesResetValues) {
  auto shared = [](StyleRecordView r) {
    r.setParagraphFormat(ParagraphFormatBits::AlignCenter | ParagraphFormatBits::KeepWithNext);
    r.setLeftIndent(720);
    r.setLineSpacing(LineSpacingExact + 240);
    r.setFrameFlags(0x020F);
    r.setFrameLineWidth(30);
    r.setTextColor(0x000000FF);
    r.setTextBackground(0x0000FF00);
    r.setItalic(1);
    r.setFontWeight(700);
    r.setListType(ListType::Decimal);
  };
  StyleSpec parent = plainParagraph(u"parent");
  shared(parent.record());
  parent.record().setStyleKind(StyleKind::None);
  StyleSpec child = plainParagraph(u"child");
  shared(child.record());
  child.record().setParentIndex(2);
  // Everything is shared: the child prints the reset values.
  EXPECT_EQ(exportText(tableOf({first(), parent, child})),
            cssRule("child", {"text-align: left", kPlainMargin, "text-indent: 0pt",
                              "font-style: normal", "color: #000000", "letter-spacing: 0pt"}));
}

TEST(ExportReduction, DifferentValuesAreKept) {
  StyleSpec parent = plainParagraph(u"parent");
  parent.record().setStyleKind(StyleKind::None);
  parent.record().setLineSpacing(120);
  parent.record().setListType(ListType::Bullet);
  parent.record().setFrameFlags(0x0201);

  StyleSpec child = plainParagraph(u"child");
  child.record().setParentIndex(2);
  child.record().setLineSpacing(100);  // ends as 0: no line-height either way
  child.record().setListType(ListType::Decimal);
  child.record().setFrameFlags(0x0201);
  child.record().setFrameLineWidth(15);
  EXPECT_EQ(exportText(tableOf({first(), parent, child})),
            cssRule("child", {"text-align: left", kPlainMargin, "text-indent: 0pt",
                              "list-style-type: decimal", "list-style-position: inside",
                              "font-style: normal", "color: #000000", "letter-spacing: 0pt"}));
}

TEST(ExportReduction, SharedListMakesANonListStyle) {
  StyleSpec parent = plainParagraph(u"parent");
  parent.record().setStyleKind(StyleKind::None);
  parent.record().setListType(ListType::Decimal);
  StyleSpec child = plainParagraph(u"child");
  child.record().setParentIndex(2);
  child.record().setListType(ListType::Decimal);
  child.record().setFirstLineIndent(-360);
  EXPECT_EQ(exportText(tableOf({first(), parent, child})),
            cssRule("child", {"text-align: left", kPlainMargin, "text-indent: -18pt",
                              "font-style: normal", "color: #000000", "letter-spacing: 0pt"}));
}

TEST(ExportReduction, ParentReducedBeforeItsChildKeepsTheChildsValue) {
  // grandparent and parent share colour and face, so the parent's are reset
  // before the child, still holding them, is compared with it.
  StyleSpec grandparent = charStyle(u"grandparent", 0);
  grandparent.record().setStyleKind(StyleKind::None);
  StyleSpec parent = charStyle(u"parent", 2);
  parent.record().setFontHeight(-300);
  StyleSpec child = charStyle(u"child", 3);
  EXPECT_EQ(exportText(tableOf({first(), grandparent, parent, child})),
            cssRule("parent", {"font-size: 15pt"}) + kFullCharRule);
}

TEST(ExportReduction, ParentAfterItsChildIsComparedAsWritten) {
  // Had the parent been reduced first, its colour and face would be reset and
  // the child would keep its own.
  StyleSpec child = charStyle(u"child", 3);
  StyleSpec parent = charStyle(u"parent", 4);
  parent.record().setFontHeight(-300);
  StyleSpec grandparent = charStyle(u"grandparent", 0);
  grandparent.record().setStyleKind(StyleKind::None);
  grandparent.record().setFontHeight(-300);
  EXPECT_EQ(exportText(tableOf({first(), child, parent, grandparent})),
            cssRule("child", {"font-size: 12pt"}));
}

TEST(ExportReduction, HostBlockStaysUnchanged) {
  StyleTable t = tableOf({first(), charStyle(u"parent", 0), charStyle(u"child", 2)});
  GlobalBlock input = GlobalBlock::fromBytes(t.bytes);
  HGLOBAL result = kUntouchedHandle;
  DWORD length = 0;
  ASSERT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, nullptr, &length), 0);
  GlobalBlock output(result);
  std::vector<uint8_t> text = output.bytes();
  // The child was reduced to nothing, yet the host's block is as it was.
  EXPECT_EQ(std::string(text.begin(), text.end() - 1),
            cssRule("parent", {"font-family: 'Arial'", "font-size: 12pt", "color: #FF0000"}));
  EXPECT_EQ(input.bytes(), t.bytes);
  // And a second export of the same block gives the same text.
  HGLOBAL again = kUntouchedHandle;
  ASSERT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, &again, nullptr, &length), 0);
  GlobalBlock secondOutput(again);
  EXPECT_EQ(secondOutput.bytes(), text);
}

}  // namespace
}  // namespace cssfilter::test
