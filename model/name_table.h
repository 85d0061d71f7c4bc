// Exact lookups of a text in a fixed set of lower-case names: the property
// names, the value keywords and the colour keywords. A lookup takes constant
// time and allocates nothing.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/text.h"

namespace cssfilter {

namespace detail {

template <class Word>
Word loadWord(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Whether the `length` (at least two) bytes at `a` and `b` are the same,
// compared a word at a time: the names are short, and a library call costs
// more than the comparison. The last word may overlap the one before it.
inline bool sameBytes(const char* a, const char* b, std::size_t length) {
  if (length >= 8) {
    for (std::size_t i = 0; i + 8 < length; i += 8)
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

// The hash of a text of `length` (at least two) bytes, `byte(i)` giving its
// byte i: the length and four bytes (the first two, the middle and the last
// one), which tell the fixed names well enough apart.
template <class ByteAt>
constexpr uint32_t nameHash(std::size_t length, ByteAt byte) {
  uint32_t h = static_cast<uint32_t>(length) * 0x9E3779B1u;
  h ^= byte(0) | byte(1) << 8 | byte(length / 2) << 16 | byte(length - 1) << 24;
  h *= 0x85EBCA6Bu;
  return h ^ (h >> 15);
}

}  // namespace detail

// An open-addressing hash table over N names, built at compile time. A slot
// holds a name's position + 1, or 0 when empty; the table is at most a third
// full, so a lookup compares one or two candidates. A candidate is accepted
// only when its length and then its bytes equal the text's.
template <std::size_t N>
class NameTable {
 public:
  static constexpr std::size_t kSlotCount = std::bit_ceil(3 * N);
  static_assert(N < 255, "a slot holds a position + 1 in one byte");

  // The names must be distinct, lower-case and two bytes long at least; a
  // set that is not stops the build (a throw reached while the table is
  // built at compile time is an error).
  consteval explicit NameTable(const std::array<std::string_view, N>& names) : names_(names) {
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view name = names[i];
      if (name.size() < 2) throw "a name of fewer than two bytes";
      for (const char c : name)
        if (c >= 'A' && c <= 'Z') throw "a name with a capital letter";
      if (i == 0 || name.size() < minLength_) minLength_ = name.size();
      if (name.size() > maxLength_) maxLength_ = name.size();
      const auto byte = [&](std::size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(name[k]));
      };
      std::size_t slot = detail::nameHash(name.size(), byte) & kMask;
      for (; slots_[slot] != 0; slot = (slot + 1) & kMask)
        if (names_[slots_[slot] - 1u] == name) throw "a name given twice";
      slots_[slot] = static_cast<uint8_t>(i + 1);
    }
  }

  // The position of `text` among the names, or -1.
  int find(std::string_view text) const {
    const auto byte = [&](std::size_t i) {
      return static_cast<uint32_t>(static_cast<unsigned char>(text[i]));
    };
    const auto same = [&](const char* name) {
      return detail::sameBytes(name, text.data(), text.size());
    };
    return probe(text.size(), byte, same);
  }

  // The position of `text` with A to Z folded to lower case, or -1. No
  // folded copy is made: the hash folds the bytes it reads, and a candidate
  // is compared with the folded bytes.
  int findFolded(std::string_view text) const {
    const auto byte = [&](std::size_t i) {
      return static_cast<uint32_t>(static_cast<unsigned char>(toLowerChar(text[i])));
    };
    const auto same = [&](const char* name) {
      // Texts are nearly always written in lower case already.
      if (detail::sameBytes(name, text.data(), text.size())) return true;
      for (std::size_t i = 0; i < text.size(); ++i)
        if (toLowerChar(text[i]) != name[i]) return false;
      return true;
    };
    return probe(text.size(), byte, same);
  }

 private:
  static constexpr std::size_t kMask = kSlotCount - 1;

  template <class ByteAt, class Same>
  int probe(std::size_t length, ByteAt byte, Same same) const {
    if (length < minLength_ || length > maxLength_) return -1;
    for (std::size_t slot = detail::nameHash(length, byte) & kMask; slots_[slot] != 0;
         slot = (slot + 1) & kMask) {
      const std::size_t i = slots_[slot] - 1u;
      if (names_[i].size() == length && same(names_[i].data())) return static_cast<int>(i);
    }
    return -1;
  }

  std::array<std::string_view, N> names_;
  std::array<uint8_t, kSlotCount> slots_{};
  std::size_t minLength_ = 0;
  std::size_t maxLength_ = 0;
};

}  // namespace cssfilter
