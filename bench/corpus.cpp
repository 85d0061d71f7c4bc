/*
 * Builds the benchmark inputs in memory, with no files read. A seeded generator drives two paths:
 * one appends CSS text rule by rule, going from selectors to declarations to colours and lengths,
 * and the other lays out a binary style table record by record through StyleRecordView. The CJK
 * sheet needs no random draws and simply counts through characters. The helpers append to a buffer
 * owned by the caller and share one Random by reference, so the order of draws is part of the
 * result: an extra draw anywhere changes what comes after it for the same seed.
 */
#include "bench/corpus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "format/style_record.h"

namespace cssfilter::bench {

namespace {

// xorshift32: small, fast and the same on every platform.
class Random {
 public:
  // A state of zero would stay zero through the three shift steps and give nothing but zeros, so a
  // zero seed is replaced. From a nonzero state the steps cannot reach zero.
  explicit Random(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // The result runs from 0 to n - 1, and n must not be zero, since it is the divisor.
  uint32_t below(uint32_t n) { return next() % n; }
  // below(100) gives 0 to 99, so chance(20) holds for the 20 values 0 to 19. It uses up one draw
  // whichever way it falls.
  bool chance(uint32_t percent) { return below(100) < percent; }
  template <class T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    return items[below(N)];
  }

 private:
  uint32_t state_;
};

// The order matters at the front: appendSelector takes n % 7 as an index, so the first seven
// entries are the ones it joins with a class. "P" and "H1" repeat earlier entries in another case.
constexpr std::array<std::string_view, 24> kElements = {
    "p",  "h1", "h2",    "h3", "h4", "h5", "h6",  "div", "span", "li",   "ul", "ol",
    "td", "th", "table", "tr", "a",  "em", "pre", "P",   "H1",   "body", "dl", "blockquote"};
constexpr std::array<std::string_view, 12> kClassStems = {
    "btn", "col", "row", "nav", "card", "alert", "text", "list", "badge", "form", "note", "Note"};
constexpr std::array<std::string_view, 8> kSuffixes = {"",         "-sm",   "-md",     "-lg",
                                                       "-primary", "-item", "-header", "-1"};
constexpr std::array<std::string_view, 10> kNamedColors = {
    "red", "navy", "white", "black", "gray", "teal", "silver", "orange", "olive", "Maroon"};
constexpr std::array<std::string_view, 6> kFamilies = {"Arial, Helvetica, sans-serif",
                                                       "\"Helvetica Neue\", Arial, sans-serif",
                                                       "Georgia, serif",
                                                       "'Times New Roman', Times, serif",
                                                       "monospace",
                                                       "Verdana"};
constexpr std::array<std::string_view, 5> kAligns = {"left", "right", "center", "justify",
                                                     "Center"};
constexpr std::array<std::string_view, 7> kDisplays = {
    "block", "inline", "none", "table-cell", "list-item", "table", "inline-block"};
constexpr std::array<std::string_view, 6> kUnits = {"px", "pt", "em", "%", "mm", "in"};
constexpr std::array<std::string_view, 5> kBorderStyles = {"solid", "dashed", "dotted", "double",
                                                           "none"};
constexpr std::array<std::string_view, 6> kUnknown = {"-webkit-transition: all .2s ease-in-out",
                                                      "box-shadow: 0 1px 2px rgba(0,0,0,.05)",
                                                      "transform: translateY(-1px)",
                                                      "cursor: pointer",
                                                      "filter: alpha(opacity=50)",
                                                      "-moz-box-sizing: border-box"};

// snprintf returns the length the whole text would need, which may exceed the buffer. In that case
// the 159 characters that fit are appended, and on a negative result nothing is. A string_view has
// to be passed as a length and a pointer for %.*s, since it promises no terminating zero.
void appendf(std::string& out, const char* format, auto... args) {
  char buffer[160];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  if (n > 0)
    out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

void appendColor(std::string& out, Random& random) {
  switch (random.below(5)) {
    // The padding keeps the digit count fixed, so a small draw still makes a full colour: 255
    // gives #0000ff here, and 15 gives #00F in the three-digit form below.
    case 0: appendf(out, "#%06x", random.below(0x1000000)); break;
    case 1: appendf(out, "#%03X", random.below(0x1000)); break;
    case 2:
      appendf(out, "rgb(%u, %u, %u)", random.below(256), random.below(256), random.below(256));
      break;
    case 3:
      appendf(out, "rgba(%u,%u,%u,0.%u)", random.below(256), random.below(256), random.below(256),
              random.below(10));
      break;
    default: out += random.pick(kNamedColors); break;
  }
}

void appendLength(std::string& out, Random& random) {
  const std::string_view unit = random.pick(kUnits);
  // These two units are large, so they get 0.0 to 3.9 in tenths; the others get whole numbers from
  // 0 to 39. A zero keeps its unit, as in 0px.
  if (unit == "em" || unit == "in") {
    appendf(out, "%u.%u", random.below(4), random.below(10));
  } else {
    appendf(out, "%u", random.below(40));
  }
  out += unit;
}

// A style name: a fifth of the names come again and again from a small set,
// the others from a set that grows with the sheet, so that most names occur
// in a few rules and some in many.
void appendSelector(std::string& out, Random& random, std::size_t distinct) {
  if (random.chance(20)) {
    out += random.pick(kElements);
    return;
  }
  // The one number n settles the whole selector, so drawing it again repeats the name exactly. The
  // 12 stems and 8 suffixes make 96 pairs, and the number counts the full rounds through them. For
  // n = 125 the stem is 125 % 12 = 5, "alert", the suffix is 10 % 8 = 2, "-md", the number is 125
  // / 96 = 1, and 125 % 5 = 0 picks the first form: div.alert-md1.
  const uint32_t n = random.below(static_cast<uint32_t>(distinct));
  const std::string_view stem = kClassStems[n % kClassStems.size()];
  const std::string_view suffix = kSuffixes[(n / kClassStems.size()) % kSuffixes.size()];
  const uint32_t number = n / static_cast<uint32_t>(kClassStems.size() * kSuffixes.size());
  switch (n % 5) {
    case 0:
      appendf(out, "div.%.*s%.*s%u", int(stem.size()), stem.data(), int(suffix.size()),
              suffix.data(), number);
      break;
    // Without the suffix, different n can meet in one name: 1 and 61 both give #col0. The
    // descendant form below does the same, so there are fewer distinct names than `distinct`.
    case 1: appendf(out, "#%.*s%u", int(stem.size()), stem.data(), number); break;
    case 2:
      appendf(out, "%.*s.%.*s%.*s%u", int(kElements[n % 7].size()), kElements[n % 7].data(),
              int(stem.size()), stem.data(), int(suffix.size()), suffix.data(), number);
      break;
    case 3: appendf(out, "ul %.*s%u > li", int(stem.size()), stem.data(), number); break;
    default:
      appendf(out, ".%.*s%.*s%u", int(stem.size()), stem.data(), int(suffix.size()), suffix.data(),
              number);
      break;
  }
}

void appendDeclaration(std::string& out, Random& random) {
  out += "\n  ";
  // Cases 0 to 20 and the default for 21 cover the 22 draws. A further case needs a higher bound
  // too, or it takes the default's only value.
  switch (random.below(22)) {
    case 0:
      out += "color: ";
      appendColor(out, random);
      break;
    case 1:
      out += "background-color: ";
      appendColor(out, random);
      break;
    case 2:
      out += "background: ";
      appendColor(out, random);
      appendf(out, " url(img/bg%u.png) no-repeat", random.below(50));
      break;
    case 3:
      out += "margin: ";
      appendLength(out, random);
      out += ' ';
      appendLength(out, random);
      break;
    case 4:
      out += "padding: ";
      appendLength(out, random);
      out += ' ';
      appendLength(out, random);
      out += ' ';
      appendLength(out, random);
      out += ' ';
      appendLength(out, random);
      break;
    case 5: {
      const std::string_view style = random.pick(kBorderStyles);
      appendf(out, "border: %upx %.*s ", random.below(4), int(style.size()), style.data());
      appendColor(out, random);
      break;
    }
    case 6:
      // The width is 1 to 3 here, while the border shorthand above may also draw 0.
      appendf(out, "border-bottom: %upx solid ", 1 + random.below(3));
      appendColor(out, random);
      break;
    case 7: {
      const char* const weight = random.chance(50) ? "bold" : "italic";
      const uint32_t size = 10 + random.below(20);
      const uint32_t leading = random.below(9);
      const std::string_view family = random.pick(kFamilies);
      // With a size draw of 2 and a leading draw of 4 this gives, for example, "bold 12px/1.4
      // Georgia, serif".
      appendf(out, "font: %s %upx/1.%u %.*s", weight, size, leading, int(family.size()),
              family.data());
      break;
    }
    case 8:
      out += "font-family: ";
      out += random.pick(kFamilies);
      break;
    case 9:
      out += "font-size: ";
      if (random.chance(30))
        out += "small";
      else
        appendLength(out, random);
      break;
    case 10: out += random.chance(50) ? "font-weight: bold" : "font-weight: 700"; break;
    case 11: out += "font-style: italic"; break;
    case 12:
      out += "line-height: ";
      appendLength(out, random);
      break;
    case 13:
      out += "text-align: ";
      out += random.pick(kAligns);
      break;
    case 14:
      out += random.chance(50) ? "text-decoration: underline" : "text-decoration: none";
      break;
    case 15:
      out += "display: ";
      out += random.pick(kDisplays);
      break;
    case 16:
      out += "width: ";
      appendLength(out, random);
      break;
    case 17:
      out += "margin-left: ";
      appendLength(out, random);
      break;
    case 18:
      out += random.chance(50) ? "list-style: disc inside" : "list-style-type: decimal";
      break;
    case 19: out += random.chance(50) ? "vertical-align: middle" : "white-space: nowrap"; break;
    case 20: appendf(out, "z-index: %u", random.below(1000)); break;
    // These entries carry their own property name and no semicolon, because the line after the
    // switch closes every declaration alike.
    default: out += random.pick(kUnknown); break;
  }
  out += ';';
}

}  // namespace

// The same count and seed repeat the same sequence of draws. The 1 added to half the rule count
// keeps the bound of appendSelector's draw above zero even for a single rule. With no rules, just
// the opening comment and the @charset line come back.
std::string generateStylesheet(std::size_t rules, uint32_t seed) {
  Random random(seed);
  // About two rules per distinct name.
  const std::size_t distinct = rules / 2 + 1;
  std::string out;
  out.reserve(rules * 200);
  out += "/* generated style sheet */\n@charset \"utf-8\";\n";
  for (std::size_t i = 0; i < rules; ++i) {
    if (random.chance(5)) out += "/* section comment: layout and colours */\n";
    if (random.chance(1)) appendf(out, "@import url(\"part%u.css\");\n", random.below(10));
    // Half of the rules have one selector, the rest 2 to 4. The count is drawn before the loop so
    // that it stays fixed while the selectors take draws of their own.
    const uint32_t selectors = random.chance(50) ? 1 : 2 + random.below(3);
    for (uint32_t s = 0; s < selectors; ++s) {
      if (s != 0) out += random.chance(70) ? ",\n" : ", ";
      appendSelector(out, random, distinct);
    }
    out += " {";
    const uint32_t declarations = 3 + random.below(8);
    for (uint32_t d = 0; d < declarations; ++d) appendDeclaration(out, random);
    out += "\n}\n\n";
  }
  return out;
}

namespace {

// CJK characters of the unified ideographs block, one after another.
void appendCjk(std::u16string& out, std::size_t count, std::size_t& next) {
  // The remainder keeps the units between 0x4E00 and 0x9DFF, starting over after 20480 characters.
  // `next` belongs to the caller and carries on from call to call.
  for (std::size_t i = 0; i < count; ++i)
    out.push_back(static_cast<char16_t>(0x4E00 + next++ % 0x5000));
}

// Each char is widened to one unit as it stands, which is right for ASCII only; other bytes would
// need decoding.
void appendAscii(std::u16string& out, std::string_view text) {
  out.append(text.begin(), text.end());
}

using NameOf = std::u16string (*)(std::size_t index, bool paragraph, std::size_t nameUnits);

std::u16string plainName(std::size_t index, bool paragraph, std::size_t) {
  char name[32];
  std::snprintf(name, sizeof name, "%s %zu", paragraph ? "Para" : "Char", index);
  return std::u16string(name, name + std::strlen(name));
}

// Names of neighbouring styles overlap, each starting one character later, and the number at the
// end keeps them distinct. Index 3 with 4 units gives U+4E03 to U+4E06, then " 3".
std::u16string cjkName(std::size_t index, bool, std::size_t nameUnits) {
  std::u16string name;
  std::size_t next = index;
  appendCjk(name, nameUnits, next);
  char number[24];
  std::snprintf(number, sizeof number, " %zu", index);
  appendAscii(name, number);
  return name;
}

std::vector<uint8_t> styleTable(std::size_t styles, uint32_t seed, NameOf nameOf,
                                std::size_t nameUnits) {
  Random random(seed);
  // Block header (14 bytes): version, one named entry at offset 14, no fixed
  // entries. The named entry: name length, type 2, 2 unread bytes, "E",
  // data size 0. Then the style section: its size (filled in at the end),
  // header size 34 with both variable parts empty, the style count, and the
  // records right after it.
  constexpr std::size_t section = 26;
  // The section starts at 26, after the 14-byte header and the 12-byte entry. Its own 42 bytes end
  // with the count at offset 40, so the first record lands right behind. Bytes not written below
  // stay zero.
  std::vector<uint8_t> b(section + 42, 0);
  writeU16(b.data() + 0, 1000);
  writeU16(b.data() + 2, 1);
  writeU32(b.data() + 4, 14);
  const uint8_t entry[12] = {1, 0, 2, 0, 0, 0, 'E', 0, 0, 0, 0, 0};
  std::memcpy(b.data() + 14, entry, sizeof entry);
  writeU16(b.data() + section + 8, 34);
  // The count field has 16 bits, so `styles` must not exceed 65535.
  writeU16(b.data() + section + 40, static_cast<uint16_t>(styles));

  for (std::size_t i = 0; i < styles; ++i) {
    // The first two styles are paragraphs without a draw, since || stops early.
    const bool paragraph = i < 2 || random.chance(60);
    const std::u16string wide = nameOf(i, paragraph, nameUnits);
    const std::size_t at = b.size();
    // The name takes two bytes per unit plus a zero unit: "Para 0" adds 14 bytes to the fixed
    // part. Growing the vector may move its storage, so the view is made after this and must not
    // outlive the next resize.
    b.resize(at + StyleRecord::kFixedPartSize + 2 * (wide.size() + 1), 0);
    StyleRecordView r(b.data() + at);
    r.setImportDefaults();
    r.setRecordSize(static_cast<uint32_t>(b.size() - at));
    r.setStyleKind(paragraph ? StyleKind::Paragraph : StyleKind::Character);
    r.setName(wide);
    // Parent indexes count from 1; most styles inherit from one of the
    // styles before them, and then share some of its attributes.
    const auto parent = static_cast<int16_t>(
        i >= 2 && random.chance(80) ? 1 + random.below(static_cast<uint32_t>(i)) : 0);
    // For i = 5 the draw gives 1 to 5, which are the styles at positions 0 to 4 and not the style
    // itself. The test i >= 2 comes first and also keeps below from being called with zero.
    r.setParentIndex(parent);

    // The export writes a character style's attribute only if its bit is set here, so a value and
    // its bit must be set together. Paragraph styles are written without regard to the bits.
    uint32_t charFlags = CharAttributeFlags::FaceName | CharAttributeFlags::FontHeight |
                         CharAttributeFlags::FontWeight | CharAttributeFlags::TextColor;
    r.setFaceName(random.chance(50) ? "Arial" : "Times New Roman");
    // Heights are negative twentieths of a point: a draw of 4 gives -240, which the export writes
    // as 12pt.
    r.setFontHeight(static_cast<int16_t>(-20 * static_cast<int>(8 + random.below(12))));
    r.setFontWeight(random.chance(30) ? 700 : 400);
    // The lowest byte is red: the export turns 0x0000FF into #FF0000.
    r.setTextColor(random.chance(50) ? 0 : random.below(0x1000000));
    if (random.chance(20)) {
      r.setItalic(1);
      charFlags |= CharAttributeFlags::Italic;
    }
    if (random.chance(10)) {
      r.setUnderline(1);
      charFlags |= CharAttributeFlags::Underline;
    }
    r.setCharFlags(charFlags);
    if (paragraph) {
      // The draw lands in the top two bits, giving 0, 0x4000, 0x8000 or 0xC000, and leaves the
      // lower flag bits clear.
      r.setParagraphFormat(static_cast<uint16_t>(random.below(4) << 14));
      // Steps of 360 twips make 0, 18, 36 or 54 points; the spacings below go in steps of 6
      // points.
      r.setLeftIndent(static_cast<int16_t>(random.below(4) * 360));
      r.setSpaceBefore(static_cast<int16_t>(random.below(3) * 120));
      r.setSpaceAfter(static_cast<int16_t>(random.below(3) * 120));
      r.setLineSpacing(random.chance(50) ? 100 : 150);
      if (random.chance(15)) {
        // Without ColorsValid the export would write black in place of the frame colour. With all
        // four sides set it shortens the widths to a single value.
        r.setFrameFlags(FrameFlags::ColorsValid | FrameFlags::SideMask | FrameFlags::Single);
        r.setFrameLineWidth(20);
        r.setFrameColor(random.below(0x1000000));
      }
      if (random.chance(10)) r.setListType(ListType::Decimal);
    }
  }
  // The size can be written only now that the last record is in place. It counts from the start of
  // the section, so with no styles it is 42.
  writeU32(b.data() + section + 4, static_cast<uint32_t>(b.size() - section));
  return b;
}

}  // namespace

std::vector<uint8_t> generateStyleTable(std::size_t styles, uint32_t seed) {
  return styleTable(styles, seed, plainName, 0);
}

// Names take no draws, so this table has the same attributes and parents as generateStyleTable
// gives for the same count and seed 1; only the names and the sizes that follow from them differ.
std::vector<uint8_t> generateCjkStyleTable(std::size_t styles, std::size_t nameUnits) {
  return styleTable(styles, 1, cjkName, nameUnits);
}

std::string generateCjkSheet(std::size_t characters) {
  constexpr std::size_t kCommentCharacters = 56;
  constexpr std::size_t kFaceCharacters = 8;
  std::u16string text = u"\uFEFF";
  std::size_t next = 0;
  // A full rule uses 56 + 8 = 64 characters, and the last one takes what is left. For 100
  // characters, rule 0 takes 64 and rule 1 puts 36 in its comment, leaving its font name empty.
  // Since `next` never passes `characters`, the subtractions cannot wrap.
  for (std::size_t rule = 0; next < characters; ++rule) {
    appendAscii(text, "/* ");
    appendCjk(text, std::min(kCommentCharacters, characters - next), next);
    char selector[40];
    std::snprintf(selector, sizeof selector, " */\n.c%zu { font-family: \"", rule);
    appendAscii(text, selector);
    appendCjk(text, std::min(kFaceCharacters, characters - next), next);
    appendAscii(text, "\"; color: red }\n");
  }
  // The import gets a bare pointer without a length, so the end has to be marked by a whole 16-bit
  // zero; the single zero byte behind a std::string is not enough.
  text.push_back(u'\0');
  // Two bytes per unit. ASCII units contain a zero byte, so the length must be taken from size(),
  // not from strlen.
  std::string bytes(2 * text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    writeU16(reinterpret_cast<uint8_t*>(&bytes[2 * i]), text[i]);
  return bytes;
}

}  // namespace cssfilter::bench
