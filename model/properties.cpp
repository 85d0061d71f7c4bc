#include "model/properties.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/text.h"

namespace cssfilter {

// name, id, initial value, inherited
constexpr PropertyEntry propertyTable[kPropertyCount] = {
    {"background", 0, "", 0},
    {"background-attachment", 1, "scroll", 0},
    {"background-color", 2, "transparent", 0},
    {"background-image", 3, "none", 0},
    {"background-position", 4, "0% 0%", 0},
    {"background-repeat", 5, "repeat", 0},
    {"border", 6, "", 0},
    {"border-bottom", 7, "", 0},
    {"border-bottom-color", 8, "", 0},
    {"border-bottom-style", 9, "none", 0},
    {"border-bottom-width", 10, "medium", 0},
    {"border-collapse", 11, "separate", 1},
    {"border-color", 12, "", 0},
    {"border-left", 13, "", 0},
    {"border-left-color", 14, "", 0},
    {"border-left-style", 15, "none", 0},
    {"border-left-width", 16, "medium", 0},
    {"border-right", 17, "", 0},
    {"border-right-color", 18, "", 0},
    {"border-right-style", 19, "none", 0},
    {"border-right-width", 20, "medium", 0},
    {"border-spacing", 21, "0", 1},
    {"border-style", 22, "", 0},
    {"border-top", 23, "", 0},
    {"border-top-color", 24, "", 0},
    {"border-top-style", 25, "none", 0},
    {"border-top-width", 26, "medium", 0},
    {"border-width", 27, "", 0},
    {"bottom", 28, "auto", 0},
    {"caption-side", 29, "top", 1},
    {"clear", 30, "none", 0},
    {"clip", 31, "auto", 0},
    {"color", 32, "", 1},
    {"content", 33, "normal", 0},
    {"counter-increment", 34, "none", 0},
    {"counter-reset", 35, "none", 0},
    {"cursor", 36, "auto", 1},
    {"direction", 37, "ltr", 1},
    {"display", 38, "inline", 0},
    {"empty-cells", 39, "show", 1},
    {"float", 40, "none", 0},
    {"font", 41, "", 1},
    {"font-family", 42, "", 1},
    {"font-size", 43, "medium", 1},
    {"font-size-adjust", 44, "none", 1},
    {"font-stretch", 45, "normal", 1},
    {"font-style", 46, "normal", 1},
    {"font-variant", 47, "normal", 1},
    {"font-variant-caps", 48, "normal", 1},
    {"font-weight", 49, "normal", 1},
    {"height", 50, "auto", 0},
    {"left", 51, "auto", 0},
    {"letter-spacing", 52, "normal", 1},
    {"line-height", 53, "normal", 1},
    {"list-style", 54, "", 1},
    {"list-style-image", 55, "none", 1},
    {"list-style-position", 56, "outside", 1},
    {"list-style-type", 57, "disc", 1},
    {"margin", 58, "", 0},
    {"margin-bottom", 59, "0", 0},
    {"margin-left", 60, "0", 0},
    {"margin-right", 61, "0", 0},
    {"margin-top", 62, "0", 0},
    {"marker-offset", 63, "auto", 0},
    {"max-height", 64, "none", 0},
    {"max-width", 65, "none", 0},
    {"min-height", 66, "0", 0},
    {"min-width", 67, "0", 0},
    {"opacity", 68, "1.0", 0},
    {"orphans", 69, "2", 1},
    {"outline", 70, "", 0},
    {"outline-color", 71, "invert", 0},
    {"outline-style", 72, "none", 0},
    {"outline-width", 73, "medium", 0},
    {"overflow", 74, "visible", 0},
    {"padding", 75, "", 0},
    {"padding-bottom", 76, "0", 0},
    {"padding-left", 77, "0", 0},
    {"padding-right", 78, "0", 0},
    {"padding-top", 79, "0", 0},
    {"page", 80, "auto", 1},
    {"page-break-after", 81, "auto", 0},
    {"page-break-before", 82, "auto", 0},
    {"page-break-inside", 83, "auto", 0},
    {"position", 84, "static", 0},
    {"quotes", 85, "", 1},
    {"right", 86, "auto", 0},
    {"size", 87, "auto", 0},
    {"table-layout", 88, "auto", 0},
    {"text-align", 89, "", 1},
    {"text-decoration", 90, "none", 0},
    {"text-decoration-color", 91, "", 0},
    {"text-indent", 92, "0", 1},
    {"text-shadow", 93, "none", 0},
    {"text-transform", 94, "none", 1},
    {"top", 95, "auto", 0},
    {"unicode-bidi", 96, "normal", 0},
    {"vertical-align", 97, "baseline", 0},
    {"visibility", 98, "visible", 1},
    {"white-space", 99, "normal", 1},
    {"widows", 100, "2", 1},
    {"width", 101, "auto", 0},
    {"word-spacing", 102, "normal", 1},
    {"z-index", 103, "auto", 0},
};

// name, id
constexpr ValueKeywordEntry valueKeywordTable[kValueKeywordCount] = {
    {"inherit", 1},
    {"none", 2},
    {"hidden", 3},
    {"dotted", 4},
    {"dashed", 5},
    {"solid", 6},
    {"double", 7},
    {"groove", 8},
    {"ridge", 9},
    {"inset", 10},
    {"outset", 11},
    {"xx-small", 12},
    {"x-small", 13},
    {"small", 14},
    {"medium", 15},
    {"large", 16},
    {"x-large", 17},
    {"xx-large", 18},
    {"smaller", 19},
    {"larger", 20},
    {"italic", 21},
    {"oblique", 22},
    {"small-caps", 23},
    {"normal", 24},
    {"bold", 25},
    {"bolder", 26},
    {"lighter", 27},
    {"light", 28},
    {"100", 29},
    {"200", 30},
    {"300", 31},
    {"400", 32},
    {"500", 33},
    {"600", 34},
    {"700", 35},
    {"800", 36},
    {"900", 37},
    {"transparent", 38},
    {"repeat", 39},
    {"repeat-x", 40},
    {"repeat-y", 41},
    {"no-repeat", 42},
    {"baseline", 43},
    {"sub", 44},
    {"super", 45},
    {"top", 46},
    {"text-top", 47},
    {"middle", 48},
    {"bottom", 49},
    {"text-bottom", 50},
    {"left", 51},
    {"right", 52},
    {"center", 53},
    {"justify", 54},
    {"-konq-center", 55},
    {"outside", 56},
    {"inside", 57},
    {"disc", 58},
    {"circle", 59},
    {"square", 60},
    {"decimal", 61},
    {"decimal-leading-zero", 62},
    {"lower-roman", 63},
    {"upper-roman", 64},
    {"lower-greek", 65},
    {"lower-alpha", 66},
    {"lower-latin", 67},
    {"upper-alpha", 68},
    {"upper-latin", 69},
    {"hebrew", 70},
    {"armenian", 71},
    {"georgian", 72},
    {"cjk-ideographic", 73},
    {"hiragana", 74},
    {"katakana", 75},
    {"hiragana-iroha", 76},
    {"katakana-iroha", 77},
    {"inline", 78},
    {"block", 79},
    {"list-item", 80},
    {"run-in", 81},
    {"compact", 82},
    {"marker", 83},
    {"table", 84},
    {"inline-table", 85},
    {"table-row-group", 86},
    {"table-header-group", 87},
    {"table-footer-group", 88},
    {"table-row", 89},
    {"table-column-group", 90},
    {"table-column", 91},
    {"table-cell", 92},
    {"table-caption", 93},
    {"auto", 94},
    {"crosshair", 95},
    {"default", 96},
    {"pointer", 97},
    {"move", 98},
    {"e-resize", 99},
    {"ne-resize", 100},
    {"nw-resize", 101},
    {"n-resize", 102},
    {"se-resize", 103},
    {"sw-resize", 104},
    {"s-resize", 105},
    {"w-resize", 106},
    {"text", 107},
    {"wait", 108},
    {"help", 109},
    {"ltr", 110},
    {"rtl", 111},
    {"capitalize", 112},
    {"uppercase", 113},
    {"lowercase", 114},
    {"visible", 115},
    {"collapse", 116},
    {"above", 117},
    {"absolute", 118},
    {"always", 119},
    {"avoid", 120},
    {"below", 121},
    {"bidi-override", 122},
    {"blink", 123},
    {"both", 124},
    {"caption", 125},
    {"close-quote", 126},
    {"condensed", 127},
    {"crop", 128},
    {"cross", 129},
    {"embed", 130},
    {"expanded", 131},
    {"extra-condensed", 132},
    {"extra-expanded", 133},
    {"fixed", 134},
    {"hand", 135},
    {"hide", 136},
    {"higher", 137},
    {"icon", 138},
    {"invert", 139},
    {"landscape", 140},
    {"level", 141},
    {"line-through", 142},
    {"loud", 143},
    {"lower", 144},
    {"menu", 145},
    {"message-box", 146},
    {"mix", 147},
    {"narrower", 148},
    {"no-close-quote", 149},
    {"no-open-quote", 150},
    {"nowrap", 151},
    {"open-quote", 152},
    {"overline", 153},
    {"petite-caps", 154},
    {"portrait", 155},
    {"pre", 156},
    {"relative", 157},
    {"scroll", 158},
    {"semi-condensed", 159},
    {"semi-expanded", 160},
    {"separate", 161},
    {"show", 162},
    {"small-caption", 163},
    {"static", 164},
    {"static-position", 165},
    {"status-bar", 166},
    {"thick", 167},
    {"thin", 168},
    {"ultra-condensed", 169},
    {"ultra-expanded", 170},
    {"underline", 171},
    {"wider", 172},
    {"-konq-normal", 173},
    {"-konq-around-floats", 174},
};

namespace {

constexpr size_t kMinPropertyLength = 3;
constexpr size_t kMaxPropertyLength = 21;
constexpr size_t kMinKeywordLength = 3;
constexpr size_t kMaxKeywordLength = 20;

constexpr bool propertyTableIsSortedById() {
  for (size_t i = 0; i < kPropertyCount; ++i) {
    if (propertyTable[i].id != static_cast<int32_t>(i)) return false;
    if (i > 0 &&
        !(std::string_view(propertyTable[i - 1].name) < std::string_view(propertyTable[i].name))) {
      return false;
    }
  }
  return true;
}
// The ids are the positions in byte-wise name order, so the id-ordered
// table can be searched by name directly.
static_assert(propertyTableIsSortedById());

constexpr bool keywordTableIsInIdOrder() {
  for (size_t i = 0; i < kValueKeywordCount; ++i) {
    if (valueKeywordTable[i].id != static_cast<int32_t>(i + 1)) return false;
  }
  return true;
}
static_assert(keywordTableIsInIdOrder());

// The find operations are open-addressing hash tables over the fixed names,
// built at compile time: a slot holds an entry's position + 1, or 0 when
// empty. The tables are at most a third full, so a lookup compares one or
// two candidates. A candidate is accepted only when its length and then
// its bytes equal the text.
// The hash reads the length and four bytes (the first two, the middle and
// the last one), which tells the fixed names well enough apart; a text of
// at least the shortest name's length is assumed.
template <class ByteAt>
constexpr uint32_t nameHash(size_t length, ByteAt byte) {
  uint32_t h = static_cast<uint32_t>(length) * 0x9E3779B1u;
  h ^= byte(0) | byte(1) << 8 | byte(length / 2) << 16 | byte(length - 1) << 24;
  h *= 0x85EBCA6Bu;
  return h ^ (h >> 15);
}

constexpr uint32_t nameHash(const char* text, size_t length) {
  return nameHash(
      length, [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i])); });
}

template <size_t Slots>
struct NameHashTable {
  static_assert((Slots & (Slots - 1)) == 0, "a power of two");
  std::array<uint8_t, Slots> slots{};
  static constexpr size_t mask = Slots - 1;
};

template <size_t Slots, class Entry, size_t N>
constexpr NameHashTable<Slots> buildNameHashTable(const Entry (&table)[N]) {
  static_assert(N < 255 && N * 3 <= Slots);
  NameHashTable<Slots> t;
  for (size_t i = 0; i < N; ++i) {
    const char* name = table[i].name;
    size_t slot = nameHash(name, std::char_traits<char>::length(name)) & t.mask;
    while (t.slots[slot] != 0) slot = (slot + 1) & t.mask;
    t.slots[slot] = static_cast<uint8_t>(i + 1);
  }
  return t;
}

template <class Entry, size_t N>
constexpr std::array<uint8_t, N> buildNameLengths(const Entry (&table)[N]) {
  std::array<uint8_t, N> lengths{};
  for (size_t i = 0; i < N; ++i)
    lengths[i] = static_cast<uint8_t>(std::char_traits<char>::length(table[i].name));
  return lengths;
}

template <class Word>
Word loadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the `length` (at least two) bytes at `a` and `b` are the same,
// compared a word at a time: the names are short, and a library call costs
// more than the comparison. The last word may overlap the one before it.
bool sameBytes(const char* a, const char* b, size_t length) {
  if (length >= 8) {
    for (size_t i = 0; i + 8 < length; i += 8)
      if (loadWord<uint64_t>(a + i) != loadWord<uint64_t>(b + i)) return false;
    return loadWord<uint64_t>(a + length - 8) == loadWord<uint64_t>(b + length - 8);
  }
  if (length >= 4) {
    return loadWord<uint32_t>(a) == loadWord<uint32_t>(b) &&
           loadWord<uint32_t>(a + length - 4) == loadWord<uint32_t>(b + length - 4);
  }
  return loadWord<uint16_t>(a) == loadWord<uint16_t>(b) &&
         loadWord<uint16_t>(a + length - 2) == loadWord<uint16_t>(b + length - 2);
}

static_assert(kMinPropertyLength >= 2 && kMinKeywordLength >= 2,
              "sameBytes compares two bytes at least");

template <size_t Slots, class Entry, size_t N>
const Entry* findByName(const NameHashTable<Slots>& t, const std::array<uint8_t, N>& lengths,
                        const Entry (&table)[N], const char* text, size_t length) {
  for (size_t slot = nameHash(text, length) & t.mask; t.slots[slot] != 0;
       slot = (slot + 1) & t.mask) {
    const size_t i = t.slots[slot] - 1u;
    if (lengths[i] == length && sameBytes(table[i].name, text, length)) return &table[i];
  }
  return nullptr;
}

constexpr auto kPropertyHash = buildNameHashTable<512>(propertyTable);
constexpr auto kPropertyLengths = buildNameLengths(propertyTable);
constexpr auto kKeywordHash = buildNameHashTable<1024>(valueKeywordTable);
constexpr auto kKeywordLengths = buildNameLengths(valueKeywordTable);

constexpr bool keywordNamesAreDistinct() {
  for (size_t i = 0; i < kValueKeywordCount; ++i) {
    for (size_t j = i + 1; j < kValueKeywordCount; ++j) {
      // Lengths first: comparing every pair in full exceeds clang's constexpr step limit.
      if (kKeywordLengths[i] == kKeywordLengths[j] &&
          std::string_view(valueKeywordTable[i].name, kKeywordLengths[i]) ==
              std::string_view(valueKeywordTable[j].name, kKeywordLengths[j])) {
        return false;
      }
    }
  }
  return true;
}
static_assert(keywordNamesAreDistinct());

const PropertyEntry* entryForId(int16_t propertyId) {
  if (propertyId < 0 || static_cast<size_t>(propertyId) >= kPropertyCount) return nullptr;
  return &propertyTable[propertyId];
}

}  // namespace

const PropertyEntry* findPropertyEntry(const char* name, size_t length) {
  if (name == nullptr || length < kMinPropertyLength || length > kMaxPropertyLength) {
    return nullptr;
  }
  return findByName(kPropertyHash, kPropertyLengths, propertyTable, name, length);
}

const ValueKeywordEntry* findValueKeywordEntry(const char* text, size_t length) {
  if (text == nullptr || length < kMinKeywordLength || length > kMaxKeywordLength) {
    return nullptr;
  }
  return findByName(kKeywordHash, kKeywordLengths, valueKeywordTable, text, length);
}

int16_t lookupProperty(const char* name) {
  if (name == nullptr) return 0;
  return lookupPropertyName(std::string_view(name));
}

int16_t lookupPropertyName(std::string_view name) {
  const size_t length = name.size();
  if (length < kMinPropertyLength || length > kMaxPropertyLength) return kNoProperty;
  // No folded copy: the hash folds the bytes it reads, and a candidate's
  // (lower-case) name is compared with the folded bytes one by one.
  const auto foldedByte = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<unsigned char>(toLowerChar(name[i])));
  };
  const auto sameName = [&](const char* candidate) {
    // Names are nearly always written in lower case already.
    if (sameBytes(candidate, name.data(), length)) return true;
    for (size_t i = 0; i < length; ++i)
      if (toLowerChar(name[i]) != candidate[i]) return false;
    return true;
  };
  const auto& t = kPropertyHash;
  for (size_t slot = nameHash(length, foldedByte) & t.mask; t.slots[slot] != 0;
       slot = (slot + 1) & t.mask) {
    const size_t i = t.slots[slot] - 1u;
    if (kPropertyLengths[i] == length && sameName(propertyTable[i].name))
      return static_cast<int16_t>(propertyTable[i].id);
  }
  return kNoProperty;
}

int32_t lookupValueKeyword(const char* text) {
  if (text == nullptr) return kNoValueKeyword;
  const ValueKeywordEntry* entry = findValueKeywordEntry(text, std::strlen(text));
  return entry ? entry->id : kNoValueKeyword;
}

int32_t lookupValueKeyword(std::string_view text) {
  const ValueKeywordEntry* entry = findValueKeywordEntry(text.data(), text.size());
  return entry ? entry->id : kNoValueKeyword;
}

const char* propertyName(int16_t propertyId) {
  const PropertyEntry* entry = entryForId(propertyId);
  return entry ? entry->name : nullptr;
}

const char* propertyInitialValue(int16_t propertyId) {
  const PropertyEntry* entry = entryForId(propertyId);
  return entry ? entry->initialValue : nullptr;
}

std::string initialValueText(int16_t propertyId) {
  const char* value = propertyInitialValue(propertyId);
  return value ? std::string(value) : std::string();
}

bool propertyInherited(const char* name) {
  if (name == nullptr) return false;
  const PropertyEntry* entry = findPropertyEntry(name, std::strlen(name));
  return entry != nullptr && entry->inherited != 0;
}

}  // namespace cssfilter
