// Colours. A colour value is a signed 32-bit integer laid out 0x00BBGGRR;
// -1 means "not a colour". A colour text is "#rrggbb" in lowercase hex.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter {

// Colour keyword -> colour text: the 147 colour keywords and the 26
// system-colour keywords, whose texts are read from the system when the
// table is built. Read-only afterwards.
class ColorTable {
 public:
  ColorTable();

  // "#rrggbb" of the system's colour of the display element `index`.
  static std::string systemColorText(int32_t index);

  // The colour text of the exact keyword, or null.
  const std::string* find(std::string_view keyword) const;
  // The same for the keyword in any case.
  const std::string* findFolded(std::string_view keyword) const;
  bool contains(std::string_view keyword) const { return find(keyword) != nullptr; }
  size_t size() const { return texts_.size(); }

 private:
  // The colour texts by keyword position (the keywords are fixed data, found
  // through a hash table built at compile time).
  std::vector<std::string> texts_;
};

// The library's one colour table, built at load.
extern const ColorTable namedColors;

// The colour value of a CSS colour text, or -1. `alpha` is always written:
// the alpha argument of an accepted rgba() text, a view of `text` as
// written, else "".
int32_t parseColor(std::string_view text, std::string_view& alpha);
// As above, the alpha dropped.
int32_t parseColor(std::string_view text);

// One rgb() argument: a decimal number or percentage. `out` is always written.
bool parseColorComponent(const std::string& piece, uint32_t& out);

// Removes the spaces inside lowercase rgb( and rgba( calls, so that such a
// call stays one word when the text is split at spaces.
void compactColorFunctions(std::string& text);
// The same in place over `size` bytes; returns the new size.
size_t compactColorFunctions(char* text, size_t size);

}  // namespace cssfilter
