/*
 * Turns CSS colour texts into 32-bit colour values and takes the blanks out of rgb calls.
 * parseColor trims the text on the right, then tries a '#' form, a keyword and a colour function
 * in that order; the first two end in parseHashColor, and every accepted form ends in packColor. A
 * keyword is found in two stages: kKeywords, fixed at compile time, gives its position, and
 * namedColors holds the text at that position. That table is filled at load and only read
 * afterwards. compactColorFunctions edits text alone and shares no state with the parsers.
 */
#include "model/color.h"

#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "model/length.h"
#include "model/name_table.h"
#include "model/text.h"
#include "platform/win.h"

namespace cssfilter {

namespace {

struct ColorKeyword {
  const char* keyword;
  // Has to keep the "#rrggbb" form, since parseColor feeds it to parseHashColor, which reads the
  // value from exactly six places after the '#'.
  const char* colorText;
};

// The extended colour keywords with their colour texts. mediumpurple and
// palevioletred keep the values that stored documents carry.
constexpr ColorKeyword kColorKeywords[] = {
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"},
    {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},
    {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},
    {"brown", "#a52a2a"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgrey", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkslategrey", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"},
    {"dimgrey", "#696969"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},
    {"goldenrod", "#daa520"},
    {"gray", "#808080"},
    {"grey", "#808080"},
    {"green", "#008000"},
    {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"},
    {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},
    {"khaki", "#f0e68c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgray", "#d3d3d3"},
    {"lightgrey", "#d3d3d3"},
    {"lightgreen", "#90ee90"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"},
    {"lightslategrey", "#778899"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"},
    {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"},
    {"magenta", "#ff00ff"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370d8"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},
    {"olive", "#808000"},
    {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},
    {"orangered", "#ff4500"},
    {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#d87093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"},
    {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"},
    {"purple", "#800080"},
    {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"slategrey", "#708090"},
    {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"},
    {"teal", "#008080"},
    {"thistle", "#d8bfd8"},
    {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"},
    {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
};

struct SystemColorKeyword {
  const char* keyword;
  // The number passed to GetSysColor. Two keywords may share one: buttonface and threedface both
  // read 15.
  int32_t index;
};

// The system-colour keywords and the display element each one reads.
constexpr SystemColorKeyword kSystemColorKeywords[] = {
    {"activeborder", 10},     {"activecaption", 2},
    {"appworkspace", 12},     {"background", 1},
    {"buttonface", 15},       {"buttonhighlight", 20},
    {"buttontext", 18},       {"captiontext", 9},
    {"greytext", 17},         {"highlight", 13},
    {"highlighttext", 14},    {"inactiveborder", 11},
    {"inactivecaption", 3},   {"infobackground", 24},
    {"infotext", 23},         {"menu", 4},
    {"menutext", 7},          {"scrollbar", 0},
    {"threeddarkshadow", 21}, {"threedface", 15},
    {"threedhighlight", 20},  {"threedlightshadow", 22},
    {"threedshadow", 16},     {"window", 5},
    {"windowframe", 6},       {"windowtext", 8},
};

// Every keyword of the table: the colour keywords, then the system-colour
// keywords; a keyword's position is that of its text in ColorTable::texts_.
constexpr size_t kColorKeywordCount = std::size(kColorKeywords);
constexpr size_t kKeywordCount = kColorKeywordCount + std::size(kSystemColorKeywords);

// The order of the two loops decides each keyword's position. The ColorTable constructor appends
// its texts in the same order; if only one of the two changed, keywords would silently get the
// colours of others.
constexpr std::array<std::string_view, kKeywordCount> makeKeywordList() {
  std::array<std::string_view, kKeywordCount> names{};
  size_t n = 0;
  for (const ColorKeyword& entry : kColorKeywords) names[n++] = entry.keyword;
  for (const SystemColorKeyword& entry : kSystemColorKeywords) names[n++] = entry.keyword;
  return names;
}

// Being constexpr, it is ready before any run-time initializer, so it can be searched as soon as
// namedColors has its texts.
constexpr NameTable<kKeywordCount> kKeywords(makeKeywordList());

// Returns -1 for a byte that is no hex digit, because 0 is a valid digit; callers test the sign.
// For example 'c' and 'C' both give 12.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// strtol(text, nullptr, 16) in the "C" locale, for a text too short to
// overflow: leading white space, an optional sign and 0x prefix, then hex
// digits up to the first other byte; 0 when there is no digit.
int32_t parseHexLikeStrtol(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpaceChar(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // "0x" counts as a prefix only when a digit follows; else the 0 is read
  // and the x ends the number.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexDigitValue(text[i + 2]) >= 0) {
    // With "0x12ff" the digits start at '1' and give 0x12FF. With "0xzz" the prefix is not taken,
    // so the loop below reads the 0 and stops at the x.
    i += 2;
  }
  int32_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0) break;
    // parseHashColor passes six characters, so the largest value is 0xFFFFFF and the int32 cannot
    // overflow. A longer text would need a wider type.
    value = value * 16 + digit;
  }
  return negative ? -value : value;
}

// atoi of a text of decimal digits only, saturating at the largest int32.
int32_t parseDecimalSaturating(std::string_view digits) {
  // The value is at most INT32_MAX before each step, so ten times it plus 9 still fits 64 bits.
  // "2147483648" passes the limit at its last digit and yields 2147483647.
  int64_t value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

// Red goes to the lowest byte. Each argument must be at most 255, or it would spill into its
// neighbour; within that range the result is at most 0xFFFFFF, so a real colour is never mistaken
// for -1.
int32_t packColor(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<int32_t>(red | (green << 8) | (blue << 16));
}

// "#rrggbb" (the low 24 bits of the number read as 0xRRGGBB) and "#rgb".
int32_t parseHashColor(std::string_view text) {
  if (text.size() == 4) {
    // Each digit is doubled, so "#f80" becomes "#ff8800" and returns as 0x0088FF. The array has no
    // closing NUL, which is why the view is built with its size. The seven characters take the
    // long path, so the recursion is one level deep.
    const char doubled[7] = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
    return parseHashColor(std::string_view(doubled, sizeof doubled));
  }
  if (text.size() != 7) return -1;
  // Unsigned, so that the shifts and masks also work on a negative number: "#-00001" reads as -1
  // and its low 24 bits give 0xFFFFFF. A text without a hex digit reads as 0, so only the length
  // can make this function return -1.
  const uint32_t v = static_cast<uint32_t>(parseHexLikeStrtol(text.substr(1)));
  return packColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// One rgb() argument: a decimal number or percentage. `out` is always written.
bool parseComponent(std::string_view piece, uint32_t& out) {
  // Written before the first return, so a refused argument leaves 0 behind.
  out = 0;
  const bool percent = !piece.empty() && piece.back() == '%';
  const std::string_view number = percent ? piece.substr(0, piece.size() - 1) : piece;
  if (!isDigits(number)) return false;
  const int32_t n = parseDecimalSaturating(number);
  if (percent) {
    // The percentage is capped at 100 before scaling, which keeps the result within a byte: 20%
    // gives about 51, and 250% counts as 100%. The product is rounded because 2.55 has no exact
    // double form, and cutting it off could lose one.
    out = static_cast<uint32_t>(roundToInt(static_cast<double>(n < 100 ? n : 100) * 2.55));
  } else {
    out = static_cast<uint32_t>(n < 255 ? n : 255);
  }
  return true;
}

// Commas and blanks count alike and a run of them is one gap, so "rgb(1,,2 3)" has three
// arguments. A tab is no delimiter and stays part of its argument.
bool isArgumentDelimiter(char c) { return c == ',' || c == ' '; }

// rgb(r, g, b) and rgba(r, g, b, a), the name in any case. The arguments
// are the runs of bytes other than ',' and ' ' up to the last ')'.
int32_t parseColorFunction(std::string_view text, std::string_view& alpha) {
  bool withAlpha;
  if (text.size() >= 5 && equalsLowerCase(text.substr(0, 5), "rgba(")) {
    withAlpha = true;
  } else if (text.size() >= 4 && equalsLowerCase(text.substr(0, 4), "rgb(")) {
    withAlpha = false;
  } else {
    return -1;
  }
  // The '(' is known to exist from the prefix test, and any ')' lies after it, so the length
  // computed below cannot go negative. Without a ')' the arguments run to the end of the text.
  const size_t open = text.find('(') + 1;
  const size_t close = text.rfind(')');
  const size_t end = close == std::string_view::npos ? text.size() : close;
  const std::string_view arguments = text.substr(open, end - open);

  std::string_view pieces[4];
  size_t count = 0;
  for (size_t p = 0;;) {
    while (p < arguments.size() && isArgumentDelimiter(arguments[p])) ++p;
    if (p == arguments.size()) break;
    size_t q = p + 1;
    while (q < arguments.size() && !isArgumentDelimiter(arguments[q])) ++q;
    if (count < std::size(pieces)) pieces[count] = arguments.substr(p, q - p);
    // Counts past the four slots without storing, so that a fifth argument makes the count test
    // below fail instead of being dropped unnoticed.
    ++count;
    p = q;
  }
  if (count != (withAlpha ? 4u : 3u)) return -1;

  uint32_t components[3];
  for (size_t i = 0; i < 3; ++i) {
    if (!parseComponent(pieces[i], components[i])) return -1;
  }
  // Set only after all three components have been accepted, so a refused text leaves alpha as the
  // caller set it. The argument is passed on as written, with no check of its form.
  if (withAlpha) alpha = pieces[3];
  return packColor(components[0], components[1], components[2]);
}

}  // namespace

// The system colours are read once, here; a later change of the system's colours does not reach
// these texts.
ColorTable::ColorTable() {
  texts_.reserve(kKeywordCount);
  for (const ColorKeyword& entry : kColorKeywords) texts_.emplace_back(entry.colorText);
  for (const SystemColorKeyword& entry : kSystemColorKeywords)
    texts_.push_back(systemColorText(entry.index));
}

std::string ColorTable::systemColorText(int32_t index) {
  const DWORD c = GetSysColor(index);
  // Room for '#', six hex digits and the closing NUL.
  char text[8];
  // GetSysColor returns red in the lowest byte, so taking the bytes from low to high gives the
  // order of the text: 0x00D77800 becomes "#0078d7".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
  return std::string(text, 7);
}

// The pointer leads into texts_, which does not change after construction, so it stays valid as
// long as the table does.
const std::string* ColorTable::find(std::string_view keyword) const {
  const int position = kKeywords.find(keyword);
  return position < 0 ? nullptr : &texts_[static_cast<size_t>(position)];
}

const std::string* ColorTable::findFolded(std::string_view keyword) const {
  const int position = kKeywords.findFolded(keyword);
  return position < 0 ? nullptr : &texts_[static_cast<size_t>(position)];
}

// The extern declaration in the header gives this const object external linkage. It is filled at
// run time, and the order relative to initializers in other source files is not fixed, so those
// must not look up colours.
const ColorTable namedColors;

// Alpha is cleared first, so every early return leaves it empty. Blanks are dropped at the end of
// the text only; a leading one means -1. A text starting with '#' is settled by parseHashColor and
// never tried as a keyword.
int32_t parseColor(std::string_view text, std::string_view& alpha) {
  alpha = {};
  text = trimmedRight(text);
  if (text.empty() || isSpaceChar(text[0])) return -1;
  if (text[0] == '#') return parseHashColor(text);
  // Every colour text of the table is "#rrggbb".
  if (const std::string* colorText = namedColors.findFolded(text))
    return parseHashColor(*colorText);
  return parseColorFunction(text, alpha);
}

int32_t parseColor(std::string_view text) {
  std::string_view alpha;
  return parseColor(text, alpha);
}

bool parseColorComponent(const std::string& piece, uint32_t& out) {
  return parseComponent(piece, out);
}

void compactColorFunctions(std::string& text) {
  // Without "rgb" nothing changes; most values have none.
  if (text.find("rgb") == std::string::npos) return;
  // The pass only removes bytes, so the resize can only shorten the string.
  text.resize(compactColorFunctions(text.data(), text.size()));
}

namespace {

// The position right after the '(' of the first "rgb(" or "rgba(" at or
// after `from`, or `size` when there is none.
size_t afterNextColorCall(const char* text, size_t size, size_t from) {
  // Jumps from one 'r' to the next and goes on right behind a failed one, so the call in "rrgb("
  // is still found. What stands before the 'r' is not looked at.
  while (from < size) {
    const void* r = std::memchr(text + from, 'r', size - from);
    if (r == nullptr) return size;
    size_t p = static_cast<size_t>(static_cast<const char*>(r) - text);
    from = p + 1;
    // The size test comes first: it guarantees that the three bytes after the 'r' can be read.
    if (size - p < 4 || text[p + 1] != 'g' || text[p + 2] != 'b') continue;
    p += 3;
    if (text[p] == 'a') ++p;
    // Skipping the 'a' may have moved p to the end, so the bound is tested again before the read.
    if (p < size && text[p] == '(') return p + 1;
  }
  return size;
}

}  // namespace

// Closes the gaps in one pass with two positions. write never passes read, so the bytes still to
// be searched are unchanged. "rgb(1, 2, 3) x" becomes "rgb(1,2,3) x", 14 bytes down to 12; the
// blank after the ')' stays.
size_t compactColorFunctions(char* text, size_t size) {
  size_t write = 0;
  size_t read = 0;
  while (read < size) {
    // Up to and with the next call's '(' every byte stays.
    const size_t open = afterNextColorCall(text, size, read);
    // Source and target overlap once a blank has been dropped, so this must be memmove and not
    // memcpy.
    std::memmove(text + write, text + read, open - read);
    write += open - read;
    read = open;
    // Inside the call the blanks go, up to and with its ')'.
    while (read < size) {
      // A call without a ')' loses its blanks up to the end of the text.
      const char c = text[read++];
      if (c != ' ') text[write++] = c;
      if (c == ')') break;
    }
  }
  return write;
}

}  // namespace cssfilter
