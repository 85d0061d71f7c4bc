#include "model/text.h"

#include <array>
#include <cstdint>

#include "platform/win.h"

namespace cssfilter {

namespace {
bool isQuote(char c) { return c == '"' || c == '\''; }
}  // namespace

void unquote(std::string& text) {
  if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return;
  if (text.size() <= 2) {
    text.clear();
    return;
  }
  text.pop_back();
  text.erase(0, 1);
}

std::string_view nextToken(std::string_view text, std::string_view delimiters, size_t& pos) {
  const auto delimiterAt = [&](size_t i) { return delimiters.find(text[i]) != std::string_view::npos; };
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

void trimRight(std::string& text) {
  size_t end = text.size();
  while (end > 0 && isSpaceChar(text[end - 1])) --end;
  text.resize(end);
}

std::u16string toWide(const std::string& text, uint32_t codePage) {
  // In the usual code pages no byte gives more than one UTF-16 unit: one
  // conversion into that much room serves nearly every text. Should the
  // room not do, the text is measured first.
  if (text.size() < static_cast<size_t>(INT32_MAX)) {
    std::u16string result(text.size() + 1, u'\0');
    const int written = MultiByteToWideChar(codePage, 0, text.c_str(), -1, reinterpret_cast<LPWSTR>(result.data()),
                                            static_cast<int>(result.size()));
    if (written > 0) {
      result.resize(static_cast<size_t>(written));
      return result;
    }
  }
  const int needed = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  if (needed <= 0) return std::u16string();
  std::u16string result(static_cast<size_t>(needed), u'\0');
  const int written = MultiByteToWideChar(codePage, 0, text.c_str(), -1,
                                          reinterpret_cast<LPWSTR>(result.data()), needed);
  if (written <= 0) return std::u16string();
  result.resize(static_cast<size_t>(written));
  return result;
}

std::string toNarrow(const std::u16string& text, uint32_t codePage) {
  const LPCWSTR source = reinterpret_cast<LPCWSTR>(text.c_str());
  const int needed = WideCharToMultiByte(codePage, 0, source, -1, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string result(static_cast<size_t>(needed), '\0');
  const int written =
      WideCharToMultiByte(codePage, 0, source, -1, result.data(), needed, nullptr, nullptr);
  if (written <= 0) return std::string();
  result.resize(static_cast<size_t>(written));
  return result;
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
