#pragma once

#include <array>
#include <cstdint>

namespace cssfilter {

// The parser's own byte classes (control bytes, hex digits, the bytes a
// declaration keeps), in the classic "C" locale whatever locale the host
// process has set: no byte from 0x80 to 0xFF belongs to any class. White
// space, digits and letters are tested with the model's text helpers.
namespace charclass {

enum : uint16_t {
  Control = 1 << 0,    // 0x00..0x1F and 0x7F
  Hex = 1 << 1,        // 0..9 A..F a..f
  NameByte = 1 << 2,   // kept in a declaration's name: alphanumerics, '-', '*'
  ValueByte = 1 << 3,  // kept in a declaration's value: alphanumerics and # . - ( ) , " ' % /
};

constexpr std::array<uint16_t, 256> makeTable() {
  std::array<uint16_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] |= Control;
  t[0x7F] |= Control;
  for (int c = '0'; c <= '9'; ++c) t[c] |= Hex | NameByte | ValueByte;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] |= NameByte | ValueByte;
  for (int c = 'a'; c <= 'z'; ++c) t[c] |= NameByte | ValueByte;
  for (int c = 'A'; c <= 'F'; ++c) t[c] |= Hex;
  for (int c = 'a'; c <= 'f'; ++c) t[c] |= Hex;
  t['-'] |= NameByte | ValueByte;
  t['*'] |= NameByte;
  for (char c : {'#', '.', '(', ')', ',', '"', '\'', '%', '/'})
    t[static_cast<unsigned char>(c)] |= ValueByte;
  return t;
}

inline constexpr std::array<uint16_t, 256> table = makeTable();

constexpr bool has(char c, uint16_t bits) {
  return (table[static_cast<unsigned char>(c)] & bits) != 0;
}

}  // namespace charclass

constexpr bool isControlByte(char c) { return charclass::has(c, charclass::Control); }
constexpr bool isHexByte(char c) { return charclass::has(c, charclass::Hex); }

}  // namespace cssfilter
