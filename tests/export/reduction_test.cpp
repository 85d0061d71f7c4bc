// The reduction's field comparisons, seen in the record bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <locale>
#include <sstream>
#include <vector>

#include "export/exporter.h"

namespace cssfilter {
namespace {

// Numbers print as a string stream in the classic locale prints them: the
// whole ranges of the record's 16-bit fields and beyond, and a few others.
TEST(NumberTexts, AsAClassicStreamPrintsThem) {
  // Imbuing the classic locale keeps the global locale from changing the decimal point or grouping
  // digits.
  const auto streamed = [](auto value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
  };
  // pointText divides by 20. The top value, 200001, is 10000.05, which needs seven digits where a
  // stream prints six by default, so rounding is covered too.
  for (int v = -200001; v <= 200001; ++v) ASSERT_EQ(pointText(v), streamed(v / 20.0)) << v;
  for (int v = -65536; v <= 65536; ++v) ASSERT_EQ(intToString(v), streamed(v)) << v;
  // These reach the stream's other forms: 1e-7 / 20 prints as 5e-09, and negative zero keeps its
  // sign.
  for (double twips : {123456789.0, -0.0, 1e-7, 2.5e30, 0.5, -2.25, 199999.5, -1e6})
    EXPECT_EQ(pointText(twips), streamed(twips / 20.0)) << twips;
  // INT32_MIN has no positive counterpart in an int, so a conversion that simply negates its
  // argument would overflow.
  for (int v : {INT32_MIN, INT32_MAX}) EXPECT_EQ(intToString(v), streamed(v));
  // Fixed texts check the division without the stream: 30 / 20 is 1.5 and -1 / 20 is -0.05.
  EXPECT_EQ(pointText(30), "1.5");
  EXPECT_EQ(pointText(-1), "-0.05");
}

// A style record that owns its bytes. The fixed part is followed by the name in two-byte units
// with a terminator, so "r" adds 2 * (1 + 1) = 4 bytes. The defaults are set first so that they
// cannot overwrite the kind, name or size.
struct Record {
  std::vector<uint8_t> bytes;
  explicit Record(std::u16string name)
      : bytes(StyleRecord::kFixedPartSize + 2 * (name.size() + 1)) {
    view().setImportDefaults();
    view().setStyleKind(StyleKind::Paragraph);
    view().setName(name);
    view().setRecordSize(static_cast<uint32_t>(bytes.size()));
  }
  // The view points into this record's bytes, so it must not outlive them.
  StyleRecordView view() { return StyleRecordView(bytes.data()); }
};

TEST(ReduceToParent, NoParentLeavesTheRecordAlone) {
  Record first(u"first");
  // Parent indices count from 1. With two records, 3 lies past the end, 0 and -1 name no record,
  // and 1, the first record, is not taken as a parent either.
  for (int16_t index : {int16_t{0}, int16_t{1}, int16_t{-1}, int16_t{3}}) {
    Record r(u"r");
    r.view().setParentIndex(index);
    // A reduction against a real parent would turn this 100 into 0, so unchanged bytes show that
    // none took place.
    r.view().setLineSpacing(100);
    const std::vector<uint8_t> before = r.bytes;
    const std::vector<uint8_t*> records = {first.bytes.data(), r.bytes.data()};
    reduceToParent(r.view(), records);
    EXPECT_EQ(r.bytes, before) << "index " << index;
  }
}

TEST(ReduceToParent, ParentNamedBodyLeavesTheRecordAlone) {
  Record first(u"first");
  // The mixed case shows that the name is matched without regard to case.
  Record parent(u"bOdY");
  Record r(u"r");
  r.view().setParentIndex(2);
  r.view().setLineSpacing(100);
  const std::vector<uint8_t> before = r.bytes;
  reduceToParent(r.view(), {first.bytes.data(), parent.bytes.data(), r.bytes.data()});
  EXPECT_EQ(r.bytes, before);
}

TEST(ReduceToParent, ResetsEqualFieldsAndOnlyThose) {
  Record first(u"first");
  Record parent(u"parent");
  Record r(u"r");
  // Both records get the same nonzero values, so a field that reads 0 afterwards was cleared and
  // did not merely start that way.
  for (Record* x : {&parent, &r}) {
    StyleRecordView v = x->view();
    v.setParagraphFormat(0x8021);
    v.setFrameFlags(0x0245);
    v.setListType(ListType::Decimal);
    v.setListSettingA(7);
    v.setListSettingB(8);
    v.setListSettingC(0x1234);  // odd offsets
    v.setListSettingD(0x2345);
    v.setListSettingE(0x3456);
    v.setListSettingF(0x4567);
    v.setListSettingG(-1);
    v.setBulletChar(BulletDisc);
    v.setFrameColor(0x00112233);
    v.setParagraphBackground(0x00445566);
    v.setBaselineOffset(-40);
    v.setTextBackground(0x00010203);
    v.setCapsMode(CapsMode::Small);
    v.setLetterSpacing(20);
    v.setParaFlags(0x3FFFFF);
  }
  r.view().setCharFlags(0x19FF);
  r.view().setRightIndent(5);  // differs from the parent's 0
  r.view().setLineSpacing(100);
  r.view().setParentIndex(2);
  reduceToParent(r.view(), {first.bytes.data(), parent.bytes.data(), r.bytes.data()});

  ConstStyleRecordView v(r.bytes.data());
  EXPECT_EQ(v.paragraphFormat(), 0);
  // Equal frame flags do not end as 0: ColorsValid is what remains.
  EXPECT_EQ(v.frameFlags(), FrameFlags::ColorsValid);
  EXPECT_EQ(v.listType(), ListType::None);
  EXPECT_EQ(v.listSettingA(), 0);
  EXPECT_EQ(v.listSettingC(), 0);
  EXPECT_EQ(v.listSettingE(), 0);
  EXPECT_EQ(v.listSettingF(), 0);
  EXPECT_EQ(v.listSettingG(), 0);
  EXPECT_EQ(v.bulletChar(), 0);
  // A cleared background has its own marker value, unlike the text colour, which becomes 0.
  EXPECT_EQ(v.textBackground(), BackgroundCleared);
  EXPECT_EQ(v.textColor(), 0u);
  // Kept: not compared, or different.
  EXPECT_EQ(v.listSettingB(), 8);
  // Equal in both records and still kept, so this setting takes no part in the comparison.
  EXPECT_EQ(v.listSettingD(), 0x2345);
  // Kept although the record's paragraph flags include 0x200000, the bit that makes
  // clearEqualParaAttrs clear this colour in the next test.
  EXPECT_EQ(v.frameColor(), 0x00112233u);
  EXPECT_EQ(v.paragraphBackground(), 0x00445566u);
  EXPECT_EQ(v.baselineOffset(), -40);
  EXPECT_EQ(v.capsMode(), CapsMode::Small);
  EXPECT_EQ(v.letterSpacing(), 20);
  EXPECT_EQ(v.rightIndent(), 5);
  EXPECT_EQ(v.paraFlags(), 0x3FFFFFu);
  // A line spacing of 100 that differs from the parent's 0 ends as 0.
  EXPECT_EQ(v.lineSpacing(), 0);
  // Face names (both empty), height, weight, italic, underline, strikeout,
  // colours cleared; baseline, caps and letter spacing keep their bits.
  EXPECT_EQ(v.charFlags(), CharAttributeFlags::Baseline | CharAttributeFlags::Caps |
                               CharAttributeFlags::LetterSpacing);
}

// Calls the two clearing functions directly. The mask limits which fields are compared, and the
// second record is the one changed.
TEST(ReduceToParent, MasksSelectFields) {
  Record parent(u"parent");
  Record r(u"r");
  r.view().setCharFlags(0x1FFF);
  // Mask bits without a character field do nothing.
  clearEqualCharAttrs(ConstStyleRecordView(parent.bytes.data()), r.view(), 0x1 | 0x40 | 0x800);
  EXPECT_EQ(r.view().charFlags(), 0x1FFFu);
  clearEqualCharAttrs(ConstStyleRecordView(parent.bytes.data()), r.view(), 0x4);
  // The field is equal in both records, so its flag goes as well: 0x1FFF without 0x4 is 0x1FFB.
  EXPECT_EQ(r.view().charFlags(), 0x1FFBu);

  // frameColor takes part only when its bit is given.
  parent.view().setFrameColor(0x00ABCDEF);
  r.view().setFrameColor(0x00ABCDEF);
  // This mask lacks 0x200000, so the equal colours stay.
  clearEqualParaAttrs(ConstStyleRecordView(parent.bytes.data()), r.view(), 0x3FBFF);
  EXPECT_EQ(r.view().frameColor(), 0x00ABCDEFu);
  clearEqualParaAttrs(ConstStyleRecordView(parent.bytes.data()), r.view(), 0x200000);
  EXPECT_EQ(r.view().frameColor(), 0u);
}

TEST(ReduceToParent, FaceNamesCompareWithinTheirField) {
  const char* kFull = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";  // 32 bytes, no terminator
  struct Case {
    const char* parentFace;
    const char* recordFace;
    bool cleared;
  };
  // A full field has no terminator to stop at, case counts, and a parent's face that is only the
  // beginning of the record's is no match.
  const Case cases[] = {
      {kFull, kFull, true},
      {"Arial", "ARIAL", false},
      {"Arial", "Arial", true},
      {"Arial", "Arial Black", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recordFace);
    Record first(u"first");
    Record parent(u"parent");
    Record r(u"r");
    parent.view().setFaceName(c.parentFace);
    r.view().setFaceName(c.recordFace);
    // Only the record gets a wide name. The equal cases still clear it, so it follows the narrow
    // name without being compared.
    r.view().setFaceNameWide(u"wide");
    // The bytes after the field differ: they must not take part.
    parent.bytes[StyleRecord::kFaceName + 32] = 1;
    // For the 32-byte name, a comparison that ran on past the field would meet 1 against 2 and
    // wrongly find a difference.
    r.bytes[StyleRecord::kFaceName + 32] = 2;
    // With this as the only flag, charFlags reaches 0 exactly when the face name was cleared.
    r.view().setCharFlags(CharAttributeFlags::FaceName);
    r.view().setParentIndex(2);
    reduceToParent(r.view(), {first.bytes.data(), parent.bytes.data(), r.bytes.data()});
    EXPECT_EQ(r.view().charFlags() == 0, c.cleared);
    if (c.cleared) {
      const std::array<uint8_t, 96> zeros{};
      // Both fields must be zero throughout, not just at their first character: 32 bytes for the
      // narrow name and 64 for the wide one.
      EXPECT_EQ(0, std::memcmp(r.bytes.data() + StyleRecord::kFaceName, zeros.data(), 32));
      EXPECT_EQ(0, std::memcmp(r.bytes.data() + StyleRecord::kFaceNameWide, zeros.data(), 64));
    } else {
      EXPECT_EQ(r.view().faceNameText(), c.recordFace);
    }
  }
}

}  // namespace
}  // namespace cssfilter
