// ANSI text as a host hands it over in UTF-16: each byte widened to one unit
// of either byte order, behind the byte-order mark. Free of any test
// framework, so that the tests and the dumper of the comparison share it.
#pragma once

#include <string>
#include <string_view>

namespace cssfilter::test {

// `bytes` widened behind the mark FF FE (little-endian) or FE FF, followed by
// a zero unit.
inline std::string utf16Text(std::string_view bytes, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  out.reserve(2 * bytes.size() + 4);
  for (char byte : bytes) {
    if (bigEndian) out.push_back('\0');
    out.push_back(byte);
    if (!bigEndian) out.push_back('\0');
  }
  out.append(2, '\0');
  return out;
}

}  // namespace cssfilter::test
