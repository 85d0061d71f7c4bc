#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter {

// True when `value` is admitted for the property `propertyId`. Keywords are
// matched without regard to case; the caller's text is never changed.
bool isValidValue(int16_t propertyId, std::string_view value);

// Single-word predicates of the value checks and the shorthand expanders.
bool isLength(std::string_view text);
bool isNumber(std::string_view text);
bool isInteger(std::string_view text);
bool isColor(std::string_view text);
bool isBorderStyle(std::string_view text);

// 2, 4 or 6 for thin, medium or thick (any case, nothing trimmed), else 0.
int borderWidthKeywordPx(std::string_view text);

// Cuts a shorthand value into words at spaces, after removing one pair of
// enclosing quotes and the blanks inside rgb()/rgba().
std::vector<std::string> splitWords(std::string_view value);

}  // namespace cssfilter
