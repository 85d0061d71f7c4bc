#include "parser/declarations.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "model/factory.h"
#include "model/properties.h"
#include "model/text.h"
#include "parser/char_class.h"
#include "parser/folded_copy.h"
#include "parser/value_checks.h"

namespace cssfilter {

namespace {

// Which longhand of the font shorthand a keyword feeds, by value keyword id.
enum class FontPart { None, Style, Variant, Weight };

FontPart fontPartOf(int32_t keywordId) {
  switch (keywordId) {
    case kValItalic:
    case kValOblique:
    case kValNormal: return FontPart::Style;
    case kValSmallCaps:
    case kValPetiteCaps: return FontPart::Variant;
    case kValBold:
    case kValBolder:
    case kValLighter:
    case kValLight: return FontPart::Weight;
    default:
      if (keywordId >= kVal100 && keywordId <= kVal900) return FontPart::Weight;
      return FontPart::None;
  }
}

bool isListStyleType(int32_t keywordId) {
  // disc .. upper-latin, armenian, georgian; not none, hebrew or the Asian ones
  return (keywordId >= kValDisc && keywordId <= kValUpperLatin) || keywordId == kValArmenian ||
         keywordId == kValGeorgian;
}

// The family text that a word of the font shorthand stands for, in its own
// case: a word that begins with a quote runs to the next such quote in the
// value (or to its end), blanks included; any other word is itself.
std::string_view familyCandidate(std::string_view value, size_t wordStart, std::string_view word) {
  if (word.empty() || (word[0] != '\'' && word[0] != '"')) return word;
  size_t close = value.find(word[0], wordStart + 1);
  if (close == std::string_view::npos) close = value.size();
  return value.substr(wordStart + 1, close - wordStart - 1);
}

// Byte classes for cutting a block into declarations.
enum : uint8_t {
  kNameByte = 1,   // kept in a name
  kValueByte = 2,  // kept in a value
  kBlank = 4,      // ' ', which a value keeps as it is
  kColon = 8,
  kSemicolon = 16,
};

constexpr std::array<uint8_t, 256> makeCutTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    if (charclass::has(byte, charclass::NameByte)) t[c] |= kNameByte;
    if (charclass::has(byte, charclass::ValueByte)) t[c] |= kValueByte;
  }
  t[' '] |= kBlank;
  t[':'] |= kColon;
  t[';'] |= kSemicolon;
  return t;
}

constexpr std::array<uint8_t, 256> kCutTable = makeCutTable();

uint8_t classOf(char c) { return kCutTable[static_cast<unsigned char>(c)]; }

// The first byte from `p` on whose class shares a bit with `bits` (`want`
// true) or shares none (`want` false); `end` when there is none. Four bytes
// per step while they last, which spares most of the end tests.
template <uint8_t bits, bool want>
inline const char* findClass(const char* p, const char* end) {
  const auto hit = [](char c) { return ((classOf(c) & bits) != 0) == want; };
  for (; end - p >= 4; p += 4) {
    if (hit(p[0])) return p;
    if (hit(p[1])) return p + 1;
    if (hit(p[2])) return p + 2;
    if (hit(p[3])) return p + 3;
  }
  while (p != end && !hit(*p)) ++p;
  return p;
}

// The first byte from `p` on with one of the classes in `bits`.
template <uint8_t bits>
const char* skipUntil(const char* p, const char* end) {
  return findClass<bits, true>(p, end);
}
// The first byte from `p` on with none of the classes in `bits`.
template <uint8_t bits>
const char* skipWhile(const char* p, const char* end) {
  return findClass<bits, false>(p, end);
}

std::string_view between(const char* from, const char* to) {
  return std::string_view(from, static_cast<size_t>(to - from));
}

// Reads the declarations of a block one by one. The name and the value are
// views of the block when their kept bytes stand together, as they nearly
// always do; otherwise they are joined in room taken from the job's arena.
class DeclarationCutter {
 public:
  DeclarationCutter(Arena& arena, std::string_view block)
      : arena_(arena), pos_(block.data()), end_(block.data() + block.size()) {}

  bool atEnd() const { return pos_ == end_; }

  // Reads one declaration, up to and with the ';' that ends it. False when
  // it has no name or no value.
  bool cut(std::string_view& name, std::string_view& value) {
    name = cutName();
    if (atEnd()) return false;
    if (*pos_ == ';') {  // no value
      ++pos_;
      return false;
    }
    value = cutValue(++pos_);  // after the ':'
    if (!atEnd()) ++pos_;      // the ';'
    return !name.empty() && !value.empty();
  }

 private:
  // The name bytes up to the first ':' or ';', where `pos_` stops.
  std::string_view cutName() {
    constexpr uint8_t kEnd = kColon | kSemicolon;
    const char* start = skipUntil<kNameByte | kEnd>(pos_, end_);
    const char* runEnd = skipWhile<kNameByte>(start, end_);
    if (runEnd != end_ && *runEnd == ':') {  // the usual "name:"
      pos_ = runEnd;
      return between(start, runEnd);
    }
    pos_ = skipUntil<kNameByte | kEnd>(runEnd, end_);
    if (atEnd() || (classOf(*pos_) & kNameByte) == 0) return between(start, runEnd);
    // More name bytes after dropped ones: join the runs, which take no
    // more room than the bytes up to the name's end.
    Joined name(roomUpTo(start, kEnd));
    name.append(start, runEnd);
    while (!atEnd() && (classOf(*pos_) & kNameByte) != 0) {
      const char* run = pos_;
      pos_ = skipWhile<kNameByte>(run, end_);
      name.append(run, pos_);
      pos_ = skipUntil<kNameByte | kEnd>(pos_, end_);
    }
    return name.text();
  }

  // The value bytes from `from` up to the next ';', where `pos_` stops:
  // bytes before the first kept one are dropped, blanks after it are kept.
  // Control bytes (white space other than ' ' among them) are dropped
  // like any other byte, as if they were absent.
  std::string_view cutValue(const char* from) {
    const char* start = skipUntil<kValueByte | kSemicolon>(from, end_);
    pos_ = skipWhile<kValueByte | kBlank>(start, end_);
    if (atEnd() || *pos_ == ';') return between(start, pos_);
    // A byte to drop or to turn into a blank: build the value, which
    // takes no more room than the bytes up to the ';'.
    Joined value(roomUpTo(start, kSemicolon));
    value.append(start, pos_);
    while (!atEnd() && *pos_ != ';') {
      const char* run = pos_;
      pos_ = skipWhile<kValueByte>(run, end_);
      if (pos_ != run) {
        value.append(run, pos_);
        continue;
      }
      if (*pos_ == ' ') value.append(pos_, pos_ + 1);
      ++pos_;
    }
    return value.text();
  }

  // Bytes joined one run after another into room of a known size.
  class Joined {
   public:
    explicit Joined(char* room) : room_(room) {}
    void append(const char* from, const char* to) {
      std::memcpy(room_ + size_, from, static_cast<size_t>(to - from));
      size_ += static_cast<size_t>(to - from);
    }
    std::string_view text() const { return std::string_view(room_, size_); }

   private:
    char* room_;
    size_t size_ = 0;
  };

  // Room in the arena for the bytes from `from` up to the first byte of
  // one of the classes `bits` (or the block's end).
  char* roomUpTo(const char* from, uint8_t bits) {
    const char* to = from;
    while (to != end_ && (classOf(*to) & bits) == 0) ++to;
    return arena_.allocateArray<char>(static_cast<size_t>(to - from));
  }

  Arena& arena_;
  const char* pos_;
  const char* end_;
};

}  // namespace

void addDeclarationBlock(DeclarationList& list, std::string_view block) {
  DeclarationCutter cutter(list.arena(), block);
  while (!cutter.atEnd()) {
    std::string_view name;
    std::string_view value;
    if (cutter.cut(name, value)) addDeclarations(list, name, value);
  }
}

void addDeclarations(DeclarationList& list, std::string_view name, std::string_view value) {
  const int16_t id = lookupPropertyName(name);
  switch (id) {
    case kNoProperty: return;
    case kPropBackground: expandBackground(list, value); return;
    case kPropBorder: expandBorder(list, value); return;
    case kPropBorderBottom: expandBorderSide(list, "bottom", value); return;
    case kPropBorderColor: expandBorderColor(list, value); return;
    case kPropBorderLeft: expandBorderSide(list, "left", value); return;
    case kPropBorderRight: expandBorderSide(list, "right", value); return;
    case kPropBorderStyle: expandBorderStyle(list, value); return;
    case kPropBorderTop: expandBorderSide(list, "top", value); return;
    case kPropBorderWidth: expandBorderWidth(list, value); return;
    case kPropFont: expandFont(list, value); return;
    case kPropFontFamily: parseFontFamily(list, value); return;
    case kPropListStyle: expandListStyle(list, value); return;
    case kPropMargin: expandMargin(list, value); return;
    case kPropPadding: expandPadding(list, value); return;
    case kPropTextDecoration: filterTextDecoration(list, value); return;
    default: addDeclaration(list, id, value); return;
  }
}

void addDeclaration(DeclarationList& list, int16_t id, std::string_view value) {
  const std::string_view trimmed = trimmedRight(value);
  if (isValidValue(id, trimmed)) appendCheckedDeclaration(list, id, trimmed);
}

void appendCheckedDeclaration(DeclarationList& list, int16_t id, std::string_view value) {
  list.push_back(CssFactory::makeDeclarationNoNul(list.arena(), id, value));
}

void expandBackground(DeclarationList& list, std::string_view value) {
  ShorthandWords words(value);
  for (std::string_view word; words.next(word);) {
    if (isColor(word)) {
      addDeclaration(list, kPropBackgroundColor, word);
      return;
    }
  }
}

void parseFontFamily(DeclarationList& list, std::string_view value) {
  if (value.empty()) return;
  size_t pos = value.find_first_not_of(' ');
  if (pos == std::string_view::npos) return;

  char terminator = ',';
  if (value[0] == '\'' || value[0] == '"') {
    terminator = value[0];
    ++pos;
  }
  while (pos < value.size() && value[pos] == ' ') ++pos;
  size_t end = value.find(terminator, pos);
  if (end == std::string_view::npos) end = value.size();
  const std::string_view family = trimmedRight(value.substr(pos, end - pos));
  if (!family.empty()) addDeclaration(list, kPropFontFamily, family);
}

void expandFont(DeclarationList& list, std::string_view value) {
  bool familyHandled = false;
  WordCursor words(value);
  for (std::string_view word; words.next(word);) {
    const FoldedCopy folded(word);
    const std::string_view text = folded.view();
    switch (fontPartOf(lookupValueKeyword(text))) {
      case FontPart::Style: addDeclaration(list, kPropFontStyle, text); break;
      case FontPart::Variant: addDeclaration(list, kPropFontVariant, text); break;
      case FontPart::Weight: addDeclaration(list, kPropFontWeight, text); break;
      case FontPart::None:
        if (isDigits(text) || isLength(text)) {
          size_t slash = text.find('/');
          if (slash != std::string_view::npos) {
            addDeclaration(list, kPropFontSize, text.substr(0, slash));
            addDeclaration(list, kPropLineHeight, text.substr(slash + 1));
          } else {
            addDeclaration(list, kPropFontSize, text);
          }
        } else if (!familyHandled) {
          const size_t wordStart = static_cast<size_t>(word.data() - value.data());
          parseFontFamily(list, familyCandidate(value, wordStart, word));
          familyHandled = true;
        }
        break;
    }
  }
}

void expandListStyle(DeclarationList& list, std::string_view value) {
  ShorthandWords words(value);
  for (std::string_view word; words.next(word);) {
    int32_t keyword = lookupValueKeyword(word);
    if (keyword == kValOutside || keyword == kValInside) {
      addDeclaration(list, kPropListStylePosition, word);
    } else if (isListStyleType(keyword)) {
      addDeclaration(list, kPropListStyleType, word);
    }
  }
}

void filterTextDecoration(DeclarationList& list, std::string_view value) {
  // Each kept word with one blank after it: no more than the value and a blank.
  char* kept = list.arena().allocateArray<char>(value.size() + 1);
  size_t size = 0;
  ShorthandWords words(value);
  for (std::string_view word; words.next(word);) {
    if (word == "line-through" || word == "underline" || word == "double" || word == "none") {
      word.copy(kept + size, word.size());
      size += word.size();
      kept[size++] = ' ';
    }
  }
  if (size != 0) addDeclaration(list, kPropTextDecoration, std::string_view(kept, size));
}

}  // namespace cssfilter
