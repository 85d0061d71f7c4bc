// parser/: the CSS parser, which turns CSS text into a style sheet of
// checked longhand declarations. It may include platform/, format/ and model/.
#pragma once

#include <cstdint>

namespace cssfilter {

class Stylesheet;

// Parses NUL-terminated CSS text (bytes of the ANSI code page) and appends
// one rule to `sheet` for every selector text that a block follows.
// Returns 0, or -1 when the text is empty or begins like an HTML document
// (then nothing is added). Malformed CSS is never an error.
int32_t parseStylesheet(const char* text, Stylesheet* sheet);

}  // namespace cssfilter
