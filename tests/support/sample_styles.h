// Sample host styles for export tests, the fault sweep and the fuzz corpus:
// a plain paragraph, paragraph and character styles with every field that
// the conversion reads set to something other than its default, and styles
// that reduce against their parents.
#pragma once

#include <string>
#include <utility>

#include "format/style_record.h"
#include "tests/support/style_table_builder.h"

namespace cssfilter::test {

// A paragraph style that is not a list, the import's defaults otherwise.
inline StyleSpec plainParagraph(std::u16string name) {
  StyleSpec s = StyleSpec::paragraph(std::move(name));
  s.record().setListType(ListType::None);
  return s;
}

inline StyleSpec fullParagraph(std::u16string name) {
  StyleSpec s = StyleSpec::paragraph(std::move(name));
  StyleRecordView r = s.record();
  r.setParaFlags(0x3FFFFF);
  r.setParagraphFormat(ParagraphFormatBits::AlignCenter | ParagraphFormatBits::KeepLinesTogether |
                       ParagraphFormatBits::KeepWithNext | ParagraphFormatBits::PageBreakBefore |
                       ParagraphFormatBits::WidowControl3);
  r.setLeftIndent(720);
  r.setRightIndent(-283);
  r.setFirstLineIndent(-360);
  r.setSpaceBefore(240);
  r.setSpaceAfter(60);
  r.setLineSpacing(LineSpacingExact + 240);
  r.setFrameFlags(0x020F | FrameFlags::Single);
  r.setFrameLineWidth(30);
  r.setFrameDistance(40);
  r.setFrameColor(0x00336699);
  r.setParagraphBackground(0x0000FF00);
  r.setListType(ListType::Decimal);
  r.setListSettingA(1);
  r.setListSettingB(2);
  r.setListSettingC(3);
  r.setListSettingD(4);
  r.setListSettingE(5);
  r.setListSettingF(6);
  r.setListSettingG(-7);
  r.setBulletChar(0x2022);
  return s;
}

inline StyleSpec fullCharacter(std::u16string name) {
  StyleSpec s = StyleSpec::character(std::move(name));
  StyleRecordView r = s.record();
  r.setCharFlags(0x19FF);
  r.setFaceName("Times New Roman");
  r.setFaceNameWide(u"Times New Roman");
  r.setFontHeight(-283);
  r.setFontWeight(700);
  r.setItalic(1);
  r.setUnderline(2);
  r.setStrikeout(1);
  r.setBaselineOffset(-60);
  r.setTextColor(0x000000FF);
  r.setTextBackground(0x00FF0000);
  r.setCapsMode(CapsMode::Small);
  r.setLetterSpacing(-20);
  return s;
}

// Styles that the reduction meets, numbers 1 to 6: [NORMAL], body, Base and
// Child (parent 3), Strong and Strong Red (parent 5); each child differs
// from its parent in one field.
inline StyleTableBuilder& addParentStyles(StyleTableBuilder& b) {
  b.style(fullParagraph(u"[NORMAL]"));
  b.style(plainParagraph(u"body"));
  b.style(fullParagraph(u"Base"));
  StyleSpec child = fullParagraph(u"Child");
  child.record().setParentIndex(3);
  child.record().setSpaceBefore(120);
  b.style(child);
  b.style(fullCharacter(u"Strong"));
  StyleSpec inner = fullCharacter(u"Strong Red");
  inner.record().setParentIndex(5);
  inner.record().setTextColor(0x000000CC);
  return b.style(inner);
}

}  // namespace cssfilter::test
