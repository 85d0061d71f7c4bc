#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/text.h"

namespace cssfilter {

// True when `value` is admitted for the property `propertyId`. Keywords are
// matched without regard to case; the caller's text is never changed.
bool isValidValue(int16_t propertyId, std::string_view value);

// True when all the properties admit exactly the same values, so that one
// check of a value serves them all.
bool haveSameValueRule(std::span<const int16_t> propertyIds);

// Single-word predicates of the value checks and the shorthand expanders.
bool isLength(std::string_view text);
bool isNumber(std::string_view text);
bool isInteger(std::string_view text);
bool isColor(std::string_view text);
bool isBorderStyle(std::string_view text);

// 2, 4 or 6 for thin, medium or thick (any case, nothing trimmed), else 0.
int borderWidthKeywordPx(std::string_view text);

// Cuts a text into words, one at a time: a word runs to the next space
// (' '), and the white space after that space is skipped. The text's first
// word starts at its first byte, even when that is a space (the empty word).
class WordCursor {
 public:
  explicit WordCursor(std::string_view text) : text_(text) {}
  // The next word as a view of the text; false after the last one.
  bool next(std::string_view& word) {
    if (done_) return false;
    // Words are short: a plain loop beats a library search here.
    const size_t size = text_.size();
    size_t space = pos_;
    while (space < size && text_[space] != ' ') ++space;
    word = text_.substr(pos_, space - pos_);
    pos_ = space + 1;
    while (pos_ < size && isSpaceChar(text_[pos_])) ++pos_;
    done_ = pos_ >= size;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  bool done_ = false;
};

// The words of a shorthand value, cut as splitWords cuts them, as views:
// of the value itself, or of the object's own copy when blanks inside
// rgb()/rgba() had to go. The views live as long as the object.
class ShorthandWords {
 public:
  explicit ShorthandWords(std::string_view value);
  ShorthandWords(const ShorthandWords&) = delete;
  ShorthandWords& operator=(const ShorthandWords&) = delete;
  bool next(std::string_view& word) { return cursor_.next(word); }

 private:
  std::string_view prepare(std::string_view value);

  char small_[128];
  std::unique_ptr<char[]> large_;
  WordCursor cursor_;
};

// Cuts a shorthand value into words at spaces, after removing one pair of
// enclosing quotes and the blanks inside rgb()/rgba().
std::vector<std::string> splitWords(std::string_view value);

}  // namespace cssfilter
