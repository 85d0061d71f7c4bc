// The CSS text that ZV_Export writes for the host's styles.
#include "tests/api/export/export_harness.h"

namespace cssfilter::test {
namespace {

using L = StyleTableLayout;

StyleSpec heading1() {
  StyleSpec s = plainParagraph(u"Heading 1");
  StyleRecordView r = s.record();
  r.setSpaceBefore(240);
  r.setSpaceAfter(60);
  r.setFaceName("Arial");
  r.setFontHeight(-320);
  r.setFontWeight(700);
  return s;
}

TEST(ExportText, HeadingExampleIsByteExact) {
  EXPECT_EQ(exportText(tableOf({heading1()})), readFixture("heading1.css"));
}

// The file must match the fixture byte for byte and the reported length must equal the file's
// size, so a zero byte at the end would fail the contents check, and a length that counted one
// would fail the last check.
TEST(ExportText, FileModeWritesTheSameTextWithoutZeroByte) {
  TempFile file;
  FileExport r = exportToFile(tableOf({heading1()}).bytes, file.handle());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(file.contents(), readFixture("heading1.css"));
  EXPECT_EQ(r.length, file.contents().size());
}

// A character style with only the given flags and fields set.
struct CharCase {
  const char* what;
  uint32_t flags;
  // A plain function pointer, which only lambdas without captures convert to; a case therefore
  // can't depend on anything outside its own setter.
  void (*set)(StyleRecordView);
  // Written without the closing semicolon, which the loop below adds to each declaration.
  std::vector<std::string> expected;  // declarations; empty: no rule
};

// For character styles a field counts only when its flag is set, and some flagged values still
// print nothing: height 0, an unset colour, a cleared background, two caps bits at once, an empty
// face name. Font heights change sign and are divided by 20, so -283 gives 14.15pt and 240 gives
// -12pt. Colours hold red in the lowest byte, so 0x12123456 prints as #563412 with the top byte
// dropped.
TEST(ExportText, CharacterStylesWriteOnlyFlaggedAttributes) {
  const CharCase cases[] = {
      {"no flags",
       0,
       [](StyleRecordView r) {
         // Both fields hold printable values, so the empty result can only come from the missing
         // flags.
         r.setItalic(1);
         r.setFontHeight(-240);
       },
       {}},
      {"italic flag, upright",
       CharAttributeFlags::Italic,
       [](StyleRecordView) {},
       {"font-style: normal"}},
      {"font height flag, height 0", CharAttributeFlags::FontHeight, [](StyleRecordView) {}, {}},
      {"font height -220",
       CharAttributeFlags::FontHeight,
       [](StyleRecordView r) { r.setFontHeight(-220); },
       {"font-size: 11pt"}},
      {"font height 240",
       CharAttributeFlags::FontHeight,
       [](StyleRecordView r) { r.setFontHeight(240); },
       {"font-size: -12pt"}},
      {"font height -283",
       CharAttributeFlags::FontHeight,
       [](StyleRecordView r) { r.setFontHeight(-283); },
       {"font-size: 14.15pt"}},
      {"weight 400",
       CharAttributeFlags::FontWeight,
       [](StyleRecordView r) { r.setFontWeight(400); },
       {"font-weight: normal"}},
      {"weight 700",
       CharAttributeFlags::FontWeight,
       [](StyleRecordView r) { r.setFontWeight(700); },
       {"font-weight: bold"}},
      {"underline flag, underline 0",
       CharAttributeFlags::Underline,
       [](StyleRecordView) {},
       {"text-decoration: none"}},
      {"strikeout flag only counts strikeout",
       CharAttributeFlags::Strikeout,
       [](StyleRecordView r) {
         // Underline is set without its flag, so only line-through may appear although both fields
         // are filled.
         r.setUnderline(1);
         r.setStrikeout(1);
       },
       {"text-decoration: line-through"}},
      {"single underline",
       CharAttributeFlags::Underline,
       [](StyleRecordView r) { r.setUnderline(1); },
       {"text-decoration: underline "}},
      {"double underline",
       CharAttributeFlags::Underline,
       [](StyleRecordView r) { r.setUnderline(2); },
       {"text-decoration: underline double"}},
      {"underline and strikeout",
       CharAttributeFlags::Underline | CharAttributeFlags::Strikeout,
       [](StyleRecordView r) {
         // A single underline on its own ends with a space, as the case further up expects; with
         // strikeout that one space separates the two words. A double underline on its own has no
         // space at the end.
         r.setUnderline(1);
         r.setStrikeout(1);
       },
       {"text-decoration: underline line-through"}},
      {"double underline and strikeout",
       CharAttributeFlags::Underline | CharAttributeFlags::Strikeout,
       [](StyleRecordView r) {
         // The value 3 prints as double, just as 2 does in the case without strikeout.
         r.setUnderline(3);
         r.setStrikeout(1);
       },
       {"text-decoration: underline double line-through"}},
      {"text colour 0",
       CharAttributeFlags::TextColor,
       [](StyleRecordView r) { r.setTextColor(0); },
       {"color: #000000"}},
      {"text colour red",
       CharAttributeFlags::TextColor,
       [](StyleRecordView r) { r.setTextColor(0x000000FF); },
       {"color: #FF0000"}},
      {"text colour top byte ignored",
       CharAttributeFlags::TextColor,
       [](StyleRecordView r) { r.setTextColor(0x12123456); },
       {"color: #563412"}},
      {"no text colour", CharAttributeFlags::TextColor, [](StyleRecordView) {}, {}},
      {"background blue",
       CharAttributeFlags::TextBackground,
       [](StyleRecordView r) { r.setTextBackground(0x00FF0000); },
       {"background-color: #0000FF"}},
      {"background cleared",
       CharAttributeFlags::TextBackground,
       [](StyleRecordView r) { r.setTextBackground(BackgroundCleared); },
       {}},
      {"all caps",
       CharAttributeFlags::Caps,
       [](StyleRecordView r) { r.setCapsMode(0x8F | CapsMode::All); },
       {"text-transform: uppercase"}},
      {"small caps",
       CharAttributeFlags::Caps,
       [](StyleRecordView r) { r.setCapsMode(CapsMode::Small); },
       {"font-variant-caps: small-caps"}},
      {"petite caps",
       CharAttributeFlags::Caps,
       [](StyleRecordView r) { r.setCapsMode(CapsMode::Petite); },
       {"font-variant-caps: petite-caps"}},
      {"two caps bits",
       CharAttributeFlags::Caps,
       [](StyleRecordView r) { r.setCapsMode(0x30); },
       {}},
      {"letter spacing 1 twip",
       CharAttributeFlags::LetterSpacing,
       [](StyleRecordView r) { r.setLetterSpacing(1); },
       {"letter-spacing: 0.05pt"}},
      {"letter spacing -32768",
       CharAttributeFlags::LetterSpacing,
       [](StyleRecordView r) { r.setLetterSpacing(-32768); },
       {"letter-spacing: -1638.4pt"}},
      {"letter spacing 32767",
       CharAttributeFlags::LetterSpacing,
       [](StyleRecordView r) { r.setLetterSpacing(32767); },
       {"letter-spacing: 1638.35pt"}},
      {"face name",
       CharAttributeFlags::FaceName,
       [](StyleRecordView r) { r.setFaceName("Times New Roman"); },
       {"font-family: 'Times New Roman'"}},
      {"face name quotes lose one pair",
       CharAttributeFlags::FaceName,
       [](StyleRecordView r) { r.setFaceName("\"Q\""); },
       {"font-family: 'Q'"}},
      {"quote inside a face name",
       CharAttributeFlags::FaceName,
       [](StyleRecordView r) { r.setFaceName("O'Neil"); },
       {"font-family: 'O'Neil'"}},
      {"face name of 32 bytes",
       CharAttributeFlags::FaceName,
       [](StyleRecordView r) {
         // 26 letters and 6 digits fill the field completely and leave no room for a terminating
         // zero. The X is stored behind the field after the name is set, so it would turn up in
         // the font-family if reading ran on until a zero.
         r.setFaceName("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
         r.bytes()[StyleRecord::kFaceName + 32] = 'X';  // the next field's bytes
       },
       {"font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345'"}},
      {"empty face name", CharAttributeFlags::FaceName, [](StyleRecordView) {}, {}},
  };
  // Each case gets a fresh style, so no field leaks from one to the next, and the trace names the
  // failing case.
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.what);
    StyleSpec s = StyleSpec::character(u"c");
    // Flags go in before the case's setter runs, so a setter that wrote the flags itself would
    // have the last word.
    s.record().setCharFlags(c.flags);
    c.set(s.record());
    std::string expected;
    // With nothing to declare, the style must vanish altogether; an empty "c { }" block would fail
    // here.
    if (!c.expected.empty()) {
      // For the single declaration "color: #000000" this builds "c {\r\n\tcolor:
      // #000000;\r\n}\r\n". The line ends are CR LF and the comparison is exact, so spacing
      // counts.
      expected = "c {";
      for (const std::string& d : c.expected) expected += "\r\n\t" + d + ";";
      expected += "\r\n}\r\n";
    }
    EXPECT_EQ(exportText(tableOf({s})), expected);
  }
}

// The declarations of a paragraph style between text-align and font-style.
struct ParaCase {
  const char* what;
  // Runs on a record that plainParagraph has already filled, so a setter states only what differs
  // from those defaults.
  void (*set)(StyleRecordView);
  std::vector<std::string> expected;  // the whole rule's declarations
};

// Text-align, font-style and letter-spacing appear in each of these rules even at their defaults,
// while line height, frame, list and font declarations depend on the fields. The expected lists
// also fix the order of the declarations, since the whole rule is compared as one string.
TEST(ExportText, ParagraphStylesWriteEveryField) {
  const ParaCase cases[] = {
      {"all defaults",
       [](StyleRecordView) {},
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "font-style: normal",
        "letter-spacing: 0pt"}},
      {"alignment, breaks and widows",
       [](StyleRecordView r) { r.setParagraphFormat(0xC000 | 0x0001 | 0x0008 | 0x0010 | 0x00E0); },
       {"text-align: justify", "page-break-inside: avoid", "page-break-after: avoid",
        "page-break-before: always", "widows: 2", "orphans: 2", "widows: 3", "orphans: 3",
        "widows: 4", "orphans: 4", kPlainMargin, "text-indent: 0pt", "font-style: normal",
        "letter-spacing: 0pt"}},
      {"indents and line spacing exact",
       [](StyleRecordView r) {
         // The margin runs top, right, bottom, left: 1/20 is 0.05pt, 283/20 is 14.15pt, -32768/20
         // is -1638.4pt and 32767/20 is 1638.35pt. Four different values make swapped sides
         // visible, and two of them are the ends of the signed 16-bit range.
         r.setParagraphFormat(ParagraphFormatBits::AlignCenter);
         r.setSpaceBefore(1);
         r.setRightIndent(283);
         r.setSpaceAfter(-32768);
         r.setLeftIndent(32767);
         r.setFirstLineIndent(-360);
         // Added to LineSpacingExact, the 240 is a length: 240/20 gives 12pt. A bare number is a
         // percentage, as the next case shows.
         r.setLineSpacing(LineSpacingExact + 240);
       },
       {"text-align: center", "margin: 0.05pt 14.15pt -1638.4pt 1638.35pt", "text-indent: -18pt",
        "line-height: 12pt", "font-style: normal", "letter-spacing: 0pt"}},
      {"line spacing percent",
       [](StyleRecordView r) {
         r.setParagraphFormat(ParagraphFormatBits::AlignRight);
         // Without LineSpacingExact the value prints as a percentage. The two cases below cover
         // the edges: a plain 100 writes no line-height, while an exact 0 does write 0pt.
         r.setLineSpacing(150);
       },
       {"text-align: right", kPlainMargin, "text-indent: 0pt", "line-height: 150%",
        "font-style: normal", "letter-spacing: 0pt"}},
      {"line spacing 100",
       [](StyleRecordView r) { r.setLineSpacing(100); },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "font-style: normal",
        "letter-spacing: 0pt"}},
      {"line spacing exact 0",
       [](StyleRecordView r) { r.setLineSpacing(LineSpacingExact); },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "line-height: 0pt",
        "font-style: normal", "letter-spacing: 0pt"}},
      {"full frame with valid colours",
       [](StyleRecordView r) {
         // The low four bits switch on all four sides, so one value is enough for width and
         // padding. Line width is divided by 15 to give pixels (30 gives 2px) and distance by 20
         // to give points (40 gives 2pt). The colour 0x00336699 has 0x99 as its red byte and
         // prints as #996633.
         r.setFrameFlags(0x020F);
         r.setFrameLineWidth(30);
         r.setFrameDistance(40);
         r.setFrameColor(0x00336699);
         r.setParagraphBackground(0x0000FF00);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "border-color: #996633",
        "border-style: solid", "border-width: 2px", "padding: 2pt", "background-color: #00FF00",
        "font-style: normal", "letter-spacing: 0pt"}},
      {"top and bottom, colours not valid",
       [](StyleRecordView r) {
         // Sides 0x4 and 0x8 are top and bottom, hence the two-value forms with 0 for left and
         // right.
         r.setFrameFlags(0x000C | FrameFlags::Double);
         r.setFrameLineWidth(30);
         r.setFrameDistance(40);
         // Since the frame flags say the colours are not valid, this background must not be
         // printed, and the border colour falls back to the word black.
         r.setParagraphBackground(0x0000FF00);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "border-color: black",
        "border-style: double", "border-width: 2px 0px", "padding: 2pt 0pt", "font-style: normal",
        "letter-spacing: 0pt"}},
      {"paragraph and text backgrounds, text colour 0, decoration",
       [](StyleRecordView r) {
         // Both backgrounds are written, the paragraph's before the text's. In CSS the later of
         // two equal properties in a rule wins, so their order decides which one is seen.
         r.setParagraphBackground(0x00000080);
         r.setTextBackground(0x00800000);
         // A colour of 0 is real black and is printed; the default case, where no colour is set,
         // has no color declaration.
         r.setTextColor(0);
         r.setUnderline(2);
         r.setItalic(1);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "background-color: #800000",
        "font-style: italic", "text-decoration: underline double", "color: #000000",
        "background-color: #000080", "letter-spacing: 0pt"}},
      {"upper-alpha list",
       [](StyleRecordView r) {
         r.setListType(ListType::UpperAlpha);
         // The negative first line indent, -360/20 = -18pt, is what moves the list marker outside;
         // the list cases with indent 0 expect inside.
         r.setFirstLineIndent(-360);
       },
       {"text-align: left", kPlainMargin, "text-indent: -18pt", "list-style-type: upper-alpha",
        "list-style-position: outside", "font-style: normal", "letter-spacing: 0pt"}},
      {"bullet circle",
       [](StyleRecordView r) {
         r.setListType(ListType::Bullet);
         // For a bullet list the bullet character picks the shape, here a circle.
         r.setBulletChar(BulletCircle);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "list-style-type: circle",
        "list-style-position: inside", "font-style: normal", "letter-spacing: 0pt"}},
      {"unset list is a disc",
       [](StyleRecordView r) { r.setListType(ListType::Unset); },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "list-style-type: disc",
        "list-style-position: inside", "font-style: normal", "letter-spacing: 0pt"}},
      {"list type above 7 with square bullet",
       [](StyleRecordView r) {
         // A type above 7 is handled like a bullet list, so the shape again comes from the bullet
         // character. The Unset case above sets no character and gets a disc.
         r.setListType(9);
         r.setBulletChar(BulletSquare);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "list-style-type: square",
        "list-style-position: inside", "font-style: normal", "letter-spacing: 0pt"}},
      {"character part ignores flags",
       [](StyleRecordView r) {
         // With all flags cleared a character style would print nothing, but a paragraph style
         // writes its character fields regardless. The letter spacing of -20 becomes -1pt.
         r.setCharFlags(0);
         r.setFaceName("Arial");
         r.setFontHeight(-220);
         r.setFontWeight(400);
         r.setStrikeout(1);
         r.setCapsMode(CapsMode::Small);
         r.setLetterSpacing(-20);
       },
       {"text-align: left", kPlainMargin, "text-indent: 0pt", "font-family: 'Arial'",
        "font-size: 11pt", "font-weight: normal", "font-style: normal",
        "text-decoration: line-through", "font-variant-caps: small-caps", "letter-spacing: -1pt"}},
  };
  for (const ParaCase& c : cases) {
    SCOPED_TRACE(c.what);
    StyleSpec s = plainParagraph(u"p");
    c.set(s.record());
    // Unlike the character test, there is no branch for an empty list, because even an untouched
    // paragraph style writes a rule.
    std::string expected = "p {";
    for (const std::string& d : c.expected) expected += "\r\n\t" + d + ";";
    expected += "\r\n}\r\n";
    EXPECT_EQ(exportText(tableOf({s})), expected);
  }
}

// Widths are rounded to the nearest pixel at 15 units each: 7 gives 0px, 8 gives 1px, 23 (about
// 1.53) gives 2px and 60 gives 4px.
TEST(ExportText, BorderSideFormsAndPixelWidths) {
  struct Case {
    // Bit 0x1 is left, 0x2 right, 0x4 top and 0x8 bottom.
    uint16_t sides;
    uint16_t width;
    // The shortest CSS form is expected: one value if all sides agree, two if top equals bottom
    // and left equals right, three if only left equals right, otherwise four. Sides 0xB lack the
    // top, giving "0px 2px 2px"; 0x1 has only the left, so all four values are needed.
    const char* borderWidth;
    const char* padding;
  };
  const Case cases[] = {
      {0x4, 30, "2px 0px 0px", "1pt 0pt 0pt"},
      {0xB, 30, "0px 2px 2px", "0pt 1pt 1pt"},
      {0x1, 30, "0px 0px 0px 2px", "0pt 0pt 0pt 1pt"},
      {0xE, 30, "2px 2px 2px 0px", "1pt 1pt 1pt 0pt"},
      {0x3, 30, "0px 2px", "0pt 1pt"},
      {0x7, 30, "2px 2px 0px", "1pt 1pt 0pt"},
      {0xF, 7, "0px", "1pt"},
      {0xF, 8, "1px", "1pt"},
      {0xF, 15, "1px", "1pt"},
      {0xF, 23, "2px", "1pt"},
      {0xF, 60, "4px", "1pt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sides " << c.sides << " width " << c.width);
    StyleSpec s = plainParagraph(u"p");
    // ColorsValid is set in each case but no frame colour is, so the border colour prints as
    // #000000 and not as the word black.
    s.record().setFrameFlags(static_cast<uint16_t>(FrameFlags::ColorsValid | c.sides));
    s.record().setFrameLineWidth(c.width);
    // A distance of 20 is 1pt, and the padding takes the same one- to four-value form as the
    // border width.
    s.record().setFrameDistance(20);
    EXPECT_EQ(
        exportText(tableOf({s})),
        cssRule("p", {"text-align: left", kPlainMargin, "text-indent: 0pt", "border-color: #000000",
                      "border-style: solid", std::string("border-width: ") + c.borderWidth,
                      std::string("padding: ") + c.padding, "font-style: normal",
                      "letter-spacing: 0pt"}));
  }
}

TEST(ExportText, SelectorsFromStyleNames) {
  struct Case {
    std::u16string name;
    uint16_t status;
    // Null marks a name that must be refused with status 11.
    const char* selector;
  };
  // Spaces turn into underscores and a dot stays. The accented letter comes out as the single byte
  // E9, not as a UTF-8 pair; the underscore after it in the literal also ends the hex escape.
  const Case cases[] = {
      {u"My Style", 0, "My_Style"}, {u"a.b", 0, "a.b"},    {u"Caf\u00e9 2", 0, "Caf\xe9_2"},
      {u"Note#1", 11, nullptr},     {u"A/B", 11, nullptr}, {u"x{", 11, nullptr},
      {u"x}", 11, nullptr},         {u"a@b", 11, nullptr}, {u"a\\b", 11, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector ? c.selector : "refused");
    StyleSpec s = StyleSpec::character(c.name);
    s.record().setCharFlags(CharAttributeFlags::Italic);
    MemoryExport r = exportToMemory(tableOf({s}));
    EXPECT_EQ(r.status, c.status);
    // The selector is null for refused names and must not reach cssRule.
    if (c.status == 0) {
      EXPECT_EQ(r.text(), cssRule(c.selector, {"font-style: normal"}));
    }
  }
}

// The name is compared without regard to case, and margin, text-indent and paragraph background
// are all left out.
TEST(ExportText, BodyStylesGetNoMarginIndentOrParagraphBackground) {
  for (std::u16string name : {u"body", u"Body", u"BODY"}) {
    StyleSpec s = plainParagraph(name);
    // Set on purpose, so that the missing background-color shows it was left out and not merely
    // absent.
    s.record().setParagraphBackground(0x000000FF);
    const std::string selector(name.begin(), name.end());
    EXPECT_EQ(exportText(tableOf({s})),
              cssRule(selector, {"text-align: left", "font-style: normal", "letter-spacing: 0pt"}));
  }
  // The whole name has to match: a name that only begins with "body" keeps margin, indent and
  // background.
  StyleSpec s = plainParagraph(u"bodytext");
  s.record().setParagraphBackground(0x000000FF);
  EXPECT_EQ(exportText(tableOf({s})),
            cssRule("bodytext",
                    {"text-align: left", kPlainMargin, "text-indent: 0pt",
                     "background-color: #FF0000", "font-style: normal", "letter-spacing: 0pt"}));
}

// The flag is set but the italic field is not, which gives the smallest rule, one "font-style:
// normal". Tests on names, order and walking use it so that only the selector tells the records
// apart.
StyleSpec italicStyle(std::u16string name) {
  StyleSpec s = StyleSpec::character(std::move(name));
  s.record().setCharFlags(CharAttributeFlags::Italic);
  return s;
}

// Has to stay in step with italicStyle. The selector is taken as printed, so callers replace
// spaces with underscores themselves.
std::string italicRule(const std::string& selector) {
  return cssRule(selector, {"font-style: normal"});
}

TEST(ExportText, OnlyTheFirstNormalStyleIsPassedOver) {
  // The second style shows that the walk goes on after the one passed over.
  for (std::u16string name : {u"[NORMAL]", u"[normal]", u"[Normal]"}) {
    EXPECT_EQ(exportText(tableOf({italicStyle(name), italicStyle(u"x")})), italicRule("x"));
  }
  // One trailing space makes it a different name, so the rule is written, with the space as an
  // underscore.
  EXPECT_EQ(exportText(tableOf({italicStyle(u"[NORMAL] ")})), italicRule("[NORMAL]_"));
  // Only one such style is passed over; the second, though it differs just in case, gets its rule.
  EXPECT_EQ(exportText(tableOf({italicStyle(u"[NORMAL]"), italicStyle(u"[normal]")})),
            italicRule("[normal]"));
  // A kind-0 record named [NORMAL] is passed over before the name is looked at.
  StyleSpec kindless(u"[NORMAL]", StyleKind::None);
  // The kindless record does not use up the single exception, so the [Normal] behind it is the one
  // left out and no text remains.
  EXPECT_EQ(exportText(tableOf({kindless, italicStyle(u"[Normal]")})), "");

  // With nameSize below 9 the name is not compared; it is read up to nameSize.
  StyleTable t = tableOf({italicStyle(u"[NORMAL]")});
  // Changed in the finished table, so the stored name stays whole and only its stated size
  // shrinks. Eight bytes are four 16-bit characters, hence "[NOR".
  t.record(0).setNameSize(8);
  EXPECT_EQ(exportText(t), italicRule("[NOR"));
}

// Kinds 0 and 3 and an empty name are each skipped without an error. The last style proves that
// the walk gets past all three.
TEST(ExportText, RecordsWithoutKindOrNameGiveNoRule) {
  StyleSpec kindless(u"kindless", StyleKind::None);
  kindless.record().setCharFlags(CharAttributeFlags::Italic);
  StyleSpec kind3(u"kind3", 3);
  kind3.record().setCharFlags(CharAttributeFlags::Italic);
  StyleSpec unnamed = italicStyle(u"");  // nameSize 2
  EXPECT_EQ(exportText(tableOf({kindless, kind3, unnamed, italicStyle(u"last")})),
            italicRule("last"));
}

// The names are deliberately out of alphabetical order, so sorting the rules would fail.
TEST(ExportText, RulesFollowTheRecordOrder) {
  EXPECT_EQ(exportText(tableOf({italicStyle(u"b"), italicStyle(u"a"), italicStyle(u"c")})),
            italicRule("b") + italicRule("a") + italicRule("c"));
}

TEST(ExportText, SectionWalk) {
  // With fixed entries the named entries are not looked at.
  StyleTable fixed = StyleTableBuilder()
                         .namedEntry({3, u"odd", 0})
                         .fixedEntry(5)
                         .fixedEntry(0)
                         .style(italicStyle(u"x"))
                         .build();
  // The named entry has type 3, which leads to status 1 in the next table; here the fixed entries
  // keep it from mattering.
  EXPECT_EQ(exportText(fixed), italicRule("x"));

  // The first entry is acceptable and the second is not, so checking only the first would let this
  // table through.
  StyleTable badType = StyleTableBuilder()
                           .namedEntry({2, u"first", 3})
                           .namedEntry({3, u"second", 0})
                           .style(italicStyle(u"x"))
                           .build();
  EXPECT_EQ(exportToMemory(badType).status, 1);

  // Two entries of type 2, one of them with an empty name, are both accepted and the style behind
  // them is still found.
  StyleTable parts = StyleTableBuilder()
                         .namedEntry({2, u"a", 7})
                         .namedEntry({2, u"", 0})
                         .sectionParts(40, 3, 5)
                         .style(italicStyle(u"x"))
                         .build();
  EXPECT_EQ(exportText(parts), italicRule("x"));

  // A section size of 48 yields empty text and no error, and 49 is the first size at which the
  // styles are read.
  StyleTable small = StyleTableBuilder().sectionSize(48).style(italicStyle(u"x")).build();
  EXPECT_EQ(exportText(small), "");
  StyleTable justEnough = StyleTableBuilder().sectionSize(49).style(italicStyle(u"x")).build();
  EXPECT_EQ(exportText(justEnough), italicRule("x"));

  StyleTable noStyles = tableOf({italicStyle(u"x")});
  // The record's bytes are still in the table, so the count alone decides whether it is read.
  noStyles.setSectionU16(L::kStyleCount, 0);
  EXPECT_EQ(exportText(noStyles), "");
}

TEST(ExportText, AttributeBytesAfterTheNameAreSteppedOver) {
  StyleSpec first = italicStyle(u"first");
  // Seven extra bytes follow the first name. If they were not counted, the second record would be
  // read from the wrong place and its rule would be lost or garbled.
  first.trailer({1, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(exportText(tableOf({first, italicStyle(u"second")})),
            italicRule("first") + italicRule("second"));
}

// 71 characters: "<name> {" + "\r\n\tfont-style: normal;" + "\r\n}\r\n" is 100 bytes.
std::u16string name71(int i) {
  // The first letter runs through A to Z and starts again, so neighbouring rules differ and a swap
  // of two would show.
  std::u16string n(71, u'n');
  n[0] = static_cast<char16_t>(u'A' + i % 26);
  return n;
}

// Text collects until at least 6000 bytes are held and is then written out. With rules of 100
// bytes that happens after every 60th rule, and the remainder follows at the end.
TEST(ExportText, TextIsWrittenInPiecesOfAtLeast6000Bytes) {
  StyleTableBuilder b;
  std::string expected;
  for (int i = 0; i < 200; ++i) {
    b.style(italicStyle(name71(i)));
    std::u16string n = name71(i);
    expected += italicRule(std::string(n.begin(), n.end()));
  }
  // The write counts and file offsets below rest on exactly 100 bytes per rule, so the test stops
  // here if that no longer holds.
  ASSERT_EQ(expected.size(), 20000u);
  const StyleTable t = b.build();
  EXPECT_EQ(exportText(t), expected);

  // Four writes: after rules 60, 120 and 180, and the last 2000 bytes.
  TempFile file;
  FileExport ok = exportToFile(t.bytes, file.handle());
  ASSERT_EQ(ok.status, 0);
  EXPECT_EQ(file.contents(), expected);
#ifndef _WIN32  // failing writes: the stand-in layer's fault controls only
  // Runs one past the expected four writes: the fifth round must succeed, which proves there are
  // no more than four.
  for (int failing = 1; failing <= 5; ++failing) {
    SCOPED_TRACE(failing);
    TempFile f;
    // Armed just before the export, after the file has been created.
    winapiFailNth(WINAPI_FAULT_WRITE_FILE, failing);
    FileExport r = exportToFile(t.bytes, f.handle());
    if (failing == 5) {
      EXPECT_EQ(r.status, 0);  // there is no fifth write
      EXPECT_EQ(f.contents(), expected);
    } else {
      EXPECT_EQ(r.status, 5);
      // On failure the length keeps the value it had before the call, so a caller gets no count
      // for a partly written file.
      EXPECT_EQ(r.length, kUntouchedLength);
      // What earlier writes put in the file stays.
      EXPECT_EQ(f.contents(), expected.substr(0, 6000u * (failing - 1)));
    }
  }
#endif
}

// The short rules on either side check that text already collected goes out before the long name
// and that collecting carries on properly after it.
TEST(ExportText, ANameLongerThanTheBufferIsPassedOnWhole) {
  std::u16string longName(9000, u'L');
  // A space deep inside the name shows that characters are still replaced when the name is too
  // long for the buffer.
  longName[4000] = u' ';
  std::string selector(longName.begin(), longName.end());
  selector[4000] = '_';
  const std::string expected = italicRule("a") + italicRule(selector) + italicRule("b");
  const StyleTable t = tableOf({italicStyle(u"a"), italicStyle(longName), italicStyle(u"b")});
  EXPECT_EQ(exportText(t), expected);
  // The same table goes through file mode as well, since the long name has to arrive whole by both
  // routes.
  TempFile file;
  ASSERT_EQ(exportToFile(t.bytes, file.handle()).status, 0);
  EXPECT_EQ(file.contents(), expected);
}

}  // namespace
}  // namespace cssfilter::test
