#include "model/text.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/win.h"

namespace cssfilter {

void unquote(std::string& text) { text.assign(unquoted(text)); }

std::string_view nextToken(std::string_view text, std::string_view delimiters, size_t& pos) {
  const auto delimiterAt = [&](size_t i) {
    for (const char d : delimiters) {
      if (text[i] == d) return true;
    }
    return false;
  };
  size_t p = pos;
  while (p < text.size() && delimiterAt(p)) ++p;
  size_t q = p;
  while (q < text.size() && !delimiterAt(q)) ++q;
  pos = q;
  return text.substr(p, q - p);
}

void Tokenizer::split(std::vector<std::string>& out) const {
  size_t pos = 0;
  for (std::string_view piece = nextToken(text, delimiters, pos); !piece.empty();
       piece = nextToken(text, delimiters, pos))
    out.emplace_back(piece);
}

void trimLeft(std::string& text) {
  size_t start = 0;
  while (start < text.size() && isSpaceChar(text[start])) ++start;
  text.erase(0, start);
}

void trimRight(std::string& text) { text.resize(trimmedRight(text).size()); }

void toWide(const std::string& text, uint32_t codePage, std::u16string& out) {
  // In the usual code pages no byte gives more than one UTF-16 unit: one
  // conversion into that much room serves nearly every text. Should the
  // room not do, the text is measured first.
  if (text.size() < static_cast<size_t>(INT32_MAX)) {
    out.resize(text.size() + 1);
    const int written =
        MultiByteToWideChar(codePage, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(out.data()),
                            static_cast<int>(out.size()));
    if (written > 0) {
      out.resize(static_cast<size_t>(written));
      return;
    }
  }
  const int needed = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  out.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
  if (needed <= 0) return;
  const int written = MultiByteToWideChar(codePage, 0, text.c_str(), -1,
                                          reinterpret_cast<LPWSTR>(out.data()), needed);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
}

std::u16string toWide(const std::string& text, uint32_t codePage) {
  std::u16string out;
  toWide(text, codePage, out);
  return out;
}

void toNarrow(const std::u16string& text, uint32_t codePage, std::string& out) {
  // A single-byte code page gives a byte per unit and no code page more than
  // four: one conversion into room of a byte, then of four bytes, a unit
  // serves. Should neither do, the text is measured first.
  const LPCWSTR source = reinterpret_cast<LPCWSTR>(text.c_str());
  if (text.size() < static_cast<size_t>(INT32_MAX / 4 - 1)) {
    for (const size_t bytesPerUnit : {1, 4}) {
      out.resize(bytesPerUnit * (text.size() + 1));
      const int written = WideCharToMultiByte(codePage, 0, source, -1, out.data(),
                                              static_cast<int>(out.size()), nullptr, nullptr);
      if (written > 0) {
        out.resize(static_cast<size_t>(written));
        return;
      }
    }
  }
  const int needed = WideCharToMultiByte(codePage, 0, source, -1, nullptr, 0, nullptr, nullptr);
  out.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
  if (needed <= 0) return;
  const int written =
      WideCharToMultiByte(codePage, 0, source, -1, out.data(), needed, nullptr, nullptr);
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
}

std::string toNarrow(const std::u16string& text, uint32_t codePage) {
  std::string out;
  toNarrow(text, codePage, out);
  return out;
}

bool isDigits(std::string_view text) {
  for (char c : text) {
    if (!isDigitChar(c)) return false;
  }
  return true;
}

void toLower(std::string& text) {
  for (char& c : text) c = toLowerChar(c);
}

}  // namespace cssfilter
