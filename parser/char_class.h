#pragma once

#include <array>
#include <cstdint>

namespace cssfilter {

// Character classes of the classic "C" locale, whatever locale the host
// process has set: no byte from 0x80 to 0xFF belongs to any class.
namespace charclass {

enum : uint16_t {
    Space = 1 << 0,      // HT LF VT FF CR and the blank
    Control = 1 << 1,    // 0x00..0x1F and 0x7F
    Digit = 1 << 2,      // 0..9
    Alpha = 1 << 3,      // A..Z a..z
    Hex = 1 << 4,        // 0..9 A..F a..f
    NameByte = 1 << 5,   // kept in a declaration's name: alphanumerics, '-', '*'
    ValueByte = 1 << 6,  // kept in a declaration's value: alphanumerics and # . - ( ) , " ' % /
};

constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] |= Control;
    t[0x7F] |= Control;
    for (int c = 0x09; c <= 0x0D; ++c) t[c] |= Space;
    t[' '] |= Space;
    for (int c = '0'; c <= '9'; ++c) t[c] |= Digit | Hex | NameByte | ValueByte;
    for (int c = 'A'; c <= 'Z'; ++c) t[c] |= Alpha | NameByte | ValueByte;
    for (int c = 'a'; c <= 'z'; ++c) t[c] |= Alpha | NameByte | ValueByte;
    for (int c = 'A'; c <= 'F'; ++c) t[c] |= Hex;
    for (int c = 'a'; c <= 'f'; ++c) t[c] |= Hex;
    t['-'] |= NameByte | ValueByte;
    t['*'] |= NameByte;
    for (char c : {'#', '.', '(', ')', ',', '"', '\'', '%', '/'}) t[static_cast<unsigned char>(c)] |= ValueByte;
    return t;
}

inline constexpr std::array<uint16_t, 256> table = makeTable();

constexpr bool has(char c, uint16_t bits) { return (table[static_cast<unsigned char>(c)] & bits) != 0; }

}  // namespace charclass

constexpr bool isSpaceByte(char c) { return charclass::has(c, charclass::Space); }
constexpr bool isControlByte(char c) { return charclass::has(c, charclass::Control); }
constexpr bool isDigitByte(char c) { return charclass::has(c, charclass::Digit); }
constexpr bool isHexByte(char c) { return charclass::has(c, charclass::Hex); }
constexpr bool isAlnumByte(char c) { return charclass::has(c, charclass::Digit | charclass::Alpha); }

}  // namespace cssfilter
