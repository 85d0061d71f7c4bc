// Text helpers shared by the model, the parser, the import and the export.
// Character classes and case folding are those of the "C" locale, whatever
// locale the process has set.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter {

namespace detail {
enum : uint8_t { kCharSpace = 1, kCharDigit = 2, kCharUpper = 4, kCharLower = 8 };

constexpr std::array<uint8_t, 256> buildCharClassTable() {
  std::array<uint8_t, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
      table[c] = kCharSpace;
    else if (c >= '0' && c <= '9')
      table[c] = kCharDigit;
    else if (c >= 'A' && c <= 'Z')
      table[c] = kCharUpper;
    else if (c >= 'a' && c <= 'z')
      table[c] = kCharLower;
  }
  return table;
}

inline constexpr std::array<uint8_t, 256> charClassTable = buildCharClassTable();

// Every byte folded to lower case: one load per byte.
constexpr std::array<char, 256> buildLowerTable() {
  std::array<char, 256> table{};
  for (unsigned c = 0; c < 256; ++c)
    table[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return table;
}

inline constexpr std::array<char, 256> lowerTable = buildLowerTable();
}  // namespace detail

// "C" locale byte classes: no byte of 0x80 or above is in any class.
inline bool isSpaceChar(char c) {
  return detail::charClassTable[static_cast<unsigned char>(c)] & detail::kCharSpace;
}
inline bool isDigitChar(char c) {
  return detail::charClassTable[static_cast<unsigned char>(c)] & detail::kCharDigit;
}
inline bool isAlphaChar(char c) {
  return detail::charClassTable[static_cast<unsigned char>(c)] &
         (detail::kCharUpper | detail::kCharLower);
}
inline bool isUpperChar(char c) {
  return detail::charClassTable[static_cast<unsigned char>(c)] & detail::kCharUpper;
}
inline bool isAlnumChar(char c) {
  return detail::charClassTable[static_cast<unsigned char>(c)] &
         (detail::kCharUpper | detail::kCharLower | detail::kCharDigit);
}
// Only A to Z and a to z change.
inline char toLowerChar(char c) { return detail::lowerTable[static_cast<unsigned char>(c)]; }
inline char toUpperChar(char c) {
  return (detail::charClassTable[static_cast<unsigned char>(c)] & detail::kCharLower)
             ? static_cast<char>(c - ('a' - 'A'))
             : c;
}

// Removes one leading and one trailing quote (" or '), when both ends are quotes.
void unquote(std::string& text);
// The same as a view: `text` itself, or its bytes inside the quotes.
inline std::string_view unquoted(std::string_view text) {
  const auto isQuote = [](char c) { return c == '"' || c == '\''; };
  if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
  if (text.size() <= 2) return {};
  return text.substr(1, text.size() - 2);
}

// The next maximal run of bytes not in `delimiters` at or after `pos`, as a
// view of `text`, with `pos` moved past it; empty when there is none left.
std::string_view nextToken(std::string_view text, std::string_view delimiters, size_t& pos);

// Splits `text` into the maximal runs of bytes not in `delimiters`.
struct Tokenizer {
  std::string text;
  std::string delimiters;

  // Appends the pieces to `out` (not cleared first); no piece is empty.
  void split(std::vector<std::string>& out) const;
};

void trimLeft(std::string& text);
void trimRight(std::string& text);
// `text` without its trailing white space, as a view of it.
inline std::string_view trimmedRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isSpaceChar(text[end - 1])) --end;
  return text.substr(0, end);
}

// Code-page conversions. Both read their input up to its first 0 and keep the
// converted terminating 0 as the result's last character; a failed conversion
// gives the empty result (length 0).
std::u16string toWide(const std::string& text, uint32_t codePage);
std::string toNarrow(const std::u16string& text, uint32_t codePage);
// The same into `out`, whose storage serves call after call.
void toWide(const std::string& text, uint32_t codePage, std::u16string& out);
void toNarrow(const std::u16string& text, uint32_t codePage, std::string& out);

// True when every byte is 0 to 9; true for the empty text.
bool isDigits(std::string_view text);

// Folds A to Z to a to z in place; the length does not change.
void toLower(std::string& text);

// True when `text` folded to lower case equals `lower`, which is in lower case.
inline bool equalsLowerCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (toLowerChar(text[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace cssfilter
