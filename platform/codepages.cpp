// Code-page conversion: code page 1252 by its table, the others over the C
// library's iconv. CP_ACP is the layer's ANSI code page: 1252, or the number
// in WINAPI_ACP, read once at load. Where glibc's tables leave bytes
// undefined that Windows maps, the Windows mapping is applied; bytes that
// stay invalid become the code page's Unicode default character, and
// characters a code page cannot hold its default byte.
#include "platform/winapi.h"

#include <iconv.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace cssfilter::platform {
namespace {

constexpr UINT kUtf8 = 65001;

struct ByteMapping {
  UINT codePage;
  unsigned char byte;
  char16_t unit;
};

// Single bytes that Windows maps and glibc rejects.
constexpr ByteMapping kExtraMappings[] = {
    {932, 0x80, 0x0080}, {932, 0xA0, 0xF8F0}, {932, 0xFD, 0xF8F1},
    {932, 0xFE, 0xF8F2}, {932, 0xFF, 0xF8F3},
};

// Code page 1252: bytes below 0x80 and from 0xA0 on stand for the characters
// of their codes, those from 0x80 to 0x9F for these (0x81, 0x8D, 0x8F, 0x90
// and 0x9D, which glibc leaves undefined, for the controls of their codes).
// A table instead of iconv: a character the code page cannot hold costs a
// step instead of an iconv call (BM_ImportCjk/800000, a UTF-16 sheet of CJK
// characters: 75 MB/s instead of 9 MB/s).
constexpr char16_t k1252From80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t unitOf1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? k1252From80[byte - 0x80] : byte;
}

bool byteOf1252(char16_t unit, unsigned char& byte) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
    byte = static_cast<unsigned char>(unit);
    return true;
  }
  if (unit > 0x2122) return false;  // the largest in the table
  for (unsigned char i = 0; i < 32; ++i) {
    if (k1252From80[i] == unit) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool extraUnitFor(UINT codePage, unsigned char byte, char16_t& unit) {
  for (const ByteMapping& m : kExtraMappings) {
    if (m.codePage == codePage && m.byte == byte) {
      unit = m.unit;
      return true;
    }
  }
  return false;
}

bool extraByteFor(UINT codePage, char32_t c, unsigned char& byte) {
  for (const ByteMapping& m : kExtraMappings) {
    if (m.codePage == codePage && m.unit == c) {
      byte = m.byte;
      return true;
    }
  }
  return false;
}

// What iconv_open returns on failure.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

char16_t unicodeDefault(UINT codePage) { return codePage == 932 ? 0x30FB : 0xFFFD; }

std::string iconvName(UINT codePage) {
  return codePage == kUtf8 ? std::string("UTF-8") : "CP" + std::to_string(codePage);
}

// Converters are opened once per thread and code page (an iconv descriptor
// carries state and may not be shared between threads).
class Converters {
 public:
  ~Converters() {
    for (auto& entry : open_) iconv_close(entry.second);
  }
  // toUnicode: code page -> UTF-16LE; otherwise UTF-16LE -> code page.
  iconv_t get(UINT codePage, bool toUnicode) {
    const uint64_t key = (static_cast<uint64_t>(codePage) << 1) | (toUnicode ? 1 : 0);
    auto it = open_.find(key);
    if (it != open_.end()) {
      iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
      return it->second;
    }
    const std::string name = iconvName(codePage);
    iconv_t cd =
        toUnicode ? iconv_open("UTF-16LE", name.c_str()) : iconv_open(name.c_str(), "UTF-16LE");
    if (cd == kNoConverter) return cd;
    open_.emplace(key, cd);
    return cd;
  }

 private:
  std::unordered_map<uint64_t, iconv_t> open_;
};

iconv_t converter(UINT codePage, bool toUnicode) {
  thread_local Converters converters;
  return converters.get(codePage, toUnicode);
}

UINT readAnsiCodePage() {
  const char* value = std::getenv("WINAPI_ACP");
  if (value && *value) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(value, &end, 10);
    if (*end == '\0' && n > 0 && n < 65536) {
      const std::string name = iconvName(static_cast<UINT>(n));
      iconv_t cd = iconv_open("UTF-16LE", name.c_str());
      if (cd != kNoConverter) {
        iconv_close(cd);
        return static_cast<UINT>(n);
      }
    }
  }
  return 1252;
}

UINT ansiCodePage() {
  static const UINT acp = readAnsiCodePage();
  return acp;
}

// Reads the environment when the library is loaded, not at the first call.
[[maybe_unused]] const UINT loadTimeAcp = ansiCodePage();

UINT resolve(UINT codePage) { return codePage == CP_ACP ? ansiCodePage() : codePage; }

void appendUnits(std::u16string& out, const char* utf16le, size_t bytes) {
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16le[i]) |
                                        (static_cast<unsigned char>(utf16le[i + 1]) << 8)));
  }
}

// Code pages in which every byte below 0x80 is the character of that code
// (iconv maps them so, byte for byte): text of such bytes alone converts
// without iconv.
bool mapsAsciiToItself(UINT codePage) { return codePage == 932 || codePage == kUtf8; }

bool isAscii(const char* text, size_t bytes) {
  unsigned char seen = 0;
  for (size_t i = 0; i < bytes; ++i) seen |= static_cast<unsigned char>(text[i]);
  return seen < 0x80;
}

// Runs iconv over `bytes` bytes of `input`, handing each piece of output to
// `append`. At a sequence that iconv cannot convert, `substitute(at)` is
// given its offset, appends what stands for it and returns how many bytes it
// stands for; iconv then starts again from its initial state after them.
//
// One iconv call converts the whole of its input to an intermediate form
// before the last step, which stops at the first character that it cannot
// convert: a call over all the rest of a text loses that work at every such
// character. So each call gets a window of the input. It starts at one unit
// after such a character and doubles after each call that converts all of it,
// so that a call never loses more than the calls since the last stop
// converted: the conversion stays linear whatever the text holds. (CJK text
// in code page 1250, medians on one core: BM_ImportCjk/800000 takes 104 ms
// with windows and 7.7 s with a call over all the rest, BM_ExportCjk/32000
// 157 ms and 21.9 s.)
template <class Append, class Substitute>
void convertInWindows(iconv_t cd, const char* input, size_t bytes, size_t unitBytes,
                      const Append& append, const Substitute& substitute) {
  constexpr size_t kLargestWindow = 2048;
  char chunk[4096];
  char* in = const_cast<char*>(input);
  size_t left = bytes;
  size_t window = kLargestWindow;
  while (left > 0) {
    const size_t given = window < left ? window : left;
    size_t windowLeft = given;
    char* o = chunk;
    size_t outLeft = sizeof chunk;
    const size_t rc = iconv(cd, &in, &windowLeft, &o, &outLeft);
    append(chunk, static_cast<size_t>(o - chunk));
    left -= given - windowLeft;
    if (rc != static_cast<size_t>(-1)) {
      window = window < kLargestWindow ? 2 * window : kLargestWindow;
      continue;
    }
    if (errno == E2BIG) continue;
    // A sequence cut by the window's end: a larger window holds all of it.
    if (errno == EINVAL && windowLeft < left) {
      window = 2 * given;
      continue;
    }
    const size_t taken = substitute(static_cast<size_t>(in - input));
    in += taken;
    left -= taken;
    window = unitBytes;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
}

// Converts `bytes` bytes of `text`; false when the code page is unknown.
bool decode(UINT codePage, const char* text, size_t bytes, std::u16string& out) {
  if (codePage == 1252) {
    out.resize(bytes);
    for (size_t i = 0; i < bytes; ++i) out[i] = unitOf1252(static_cast<unsigned char>(text[i]));
    return true;
  }
  iconv_t cd = converter(codePage, true);
  if (cd == kNoConverter) return false;
  if (mapsAsciiToItself(codePage) && isAscii(text, bytes)) {
    out.resize(bytes);
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<char16_t>(text[i]);
    return true;
  }
  // An invalid or incomplete sequence: its first byte is mapped alone and the
  // conversion goes on with the next byte, so that a stray lead byte never
  // swallows the next character.
  const auto substitute = [&](size_t at) {
    char16_t unit;
    if (!extraUnitFor(codePage, static_cast<unsigned char>(text[at]), unit))
      unit = unicodeDefault(codePage);
    out.push_back(unit);
    return size_t{1};
  };
  const auto append = [&](const char* utf16le, size_t n) { appendUnits(out, utf16le, n); };
  convertInWindows(cd, text, bytes, 1, append, substitute);
  return true;
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The units that stand for one character at `at`: two for a surrogate pair.
size_t unitsOfCharacter(const char16_t* text, size_t units, size_t at) {
  return isHighSurrogate(text[at]) && at + 1 < units && isLowSurrogate(text[at + 1]) ? 2 : 1;
}

// Code page 1252 by its table: a character it cannot hold, a lone surrogate
// included, becomes one `replacement`.
void encode1252(const char16_t* text, size_t units, const std::string& replacement,
                std::string& out, bool& usedDefault) {
  out.reserve(units);
  for (size_t at = 0; at < units;) {
    unsigned char byte;
    if (byteOf1252(text[at], byte)) {
      out.push_back(static_cast<char>(byte));
      ++at;
    } else {
      out += replacement;
      usedDefault = true;
      at += unitsOfCharacter(text, units, at);
    }
  }
}

// Converts `units` units of `text`; false when the code page is unknown.
bool encode(UINT codePage, const char16_t* text, size_t units, const char* defaultChar,
            std::string& out, bool& usedDefault) {
  std::string replacement;
  if (codePage == kUtf8) {
    replacement = "\xEF\xBF\xBD";  // a lone surrogate becomes U+FFFD
  } else if (defaultChar && *defaultChar) {
    replacement.assign(defaultChar, defaultChar[1] ? 2 : 1);
  } else {
    replacement = "?";
  }
  if (codePage == 1252) {
    encode1252(text, units, replacement, out, usedDefault);
    return true;
  }
  iconv_t cd = converter(codePage, false);
  if (cd == kNoConverter) return false;
  std::string input;  // UTF-16LE bytes
  input.reserve(units * 2);
  for (size_t i = 0; i < units; ++i) {
    input.push_back(static_cast<char>(text[i] & 0xFF));
    input.push_back(static_cast<char>(text[i] >> 8));
  }
  // A character the code page cannot hold, or a lone surrogate.
  const auto substitute = [&](size_t atByte) {
    const size_t at = atByte / 2;
    const size_t take = unitsOfCharacter(text, units, at);
    const char32_t c = take == 1 ? text[at]
                                 : 0x10000 + ((static_cast<char32_t>(text[at]) - 0xD800) << 10) +
                                       (text[at + 1] - 0xDC00);
    unsigned char byte;
    if (extraByteFor(codePage, c, byte)) {
      out.push_back(static_cast<char>(byte));
    } else {
      out += replacement;
      usedDefault = true;
    }
    return take * 2;
  };
  const auto append = [&](const char* bytes, size_t n) { out.append(bytes, n); };
  convertInWindows(cd, input.data(), input.size(), 2, append, substitute);
  return true;
}

}  // namespace
}  // namespace cssfilter::platform

using namespace cssfilter::platform;

extern "C" {

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR out,
                               int outUnits) {
  if (text == nullptr || bytes == 0 || bytes < -1 || outUnits < 0 ||
      (outUnits > 0 && out == nullptr))
    return 0;
  const size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<size_t>(bytes);
  std::u16string result;
  if (!decode(resolve(codePage), text, length, result)) return 0;
  if (result.size() > static_cast<size_t>(INT32_MAX)) return 0;
  const int needed = static_cast<int>(result.size());
  if (outUnits == 0) return needed;
  if (needed > outUnits) return 0;  // the area is too small
  std::memcpy(out, result.data(), result.size() * sizeof(char16_t));
  return needed;
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR text, int units, LPSTR out,
                               int outBytes, LPCSTR defaultChar, LPBOOL usedDefault) {
  if (text == nullptr || units == 0 || units < -1 || outBytes < 0 ||
      (outBytes > 0 && out == nullptr))
    return 0;
  size_t length = static_cast<size_t>(units);
  if (units == -1) {
    length = 0;
    while (text[length] != 0) ++length;
    ++length;
  }
  std::string result;
  bool defaulted = false;
  if (!encode(resolve(codePage), text, length, defaultChar, result, defaulted)) return 0;
  if (result.size() > static_cast<size_t>(INT32_MAX)) return 0;
  const int needed = static_cast<int>(result.size());
  if (outBytes != 0 && needed > outBytes) return 0;  // the area is too small
  if (usedDefault) *usedDefault = defaulted ? TRUE : FALSE;
  if (outBytes == 0) return needed;
  std::memcpy(out, result.data(), result.size());
  return needed;
}

}  // extern "C"
