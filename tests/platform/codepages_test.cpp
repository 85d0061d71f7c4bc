#include <sys/wait.h>
#include <unistd.h>

#include <iconv.h>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/layer_fixture.h"

extern char** environ;

namespace {

using namespace std::string_literals;

// Converts through a size query and then a conversion into an area of exactly
// that size; the two must agree. Empty when the conversion fails.
std::u16string toWide(UINT cp, const std::string& bytes, int length) {
  const int needed = MultiByteToWideChar(cp, 0, bytes.c_str(), length, nullptr, 0);
  if (needed <= 0) return u"(failed)";
  std::u16string out(static_cast<size_t>(needed), u'#');
  EXPECT_EQ(MultiByteToWideChar(cp, 0, bytes.c_str(), length, out.data(), needed), needed);
  return out;
}

std::string toNarrow(UINT cp, const std::u16string& units, int length, BOOL* usedDefault = nullptr,
                     const char* defaultChar = nullptr) {
  const int needed =
      WideCharToMultiByte(cp, 0, units.c_str(), length, nullptr, 0, defaultChar, nullptr);
  if (needed <= 0) return "(failed)";
  std::string out(static_cast<size_t>(needed), '#');
  EXPECT_EQ(WideCharToMultiByte(cp, 0, units.c_str(), length, out.data(), needed, defaultChar,
                                usedDefault),
            needed);
  return out;
}

struct WideCase {
  UINT cp;
  std::string bytes;
  int length;
  std::u16string expected;
};

TEST(CodePages, MultiByteToWideChar) {
  const WideCase cases[] = {
      {1252, "abc", -1, u"abc\0"s},  // -1 converts the terminator too
      {1252, "", -1, u"\0"s},
      {1252, "abc", 2, u"ab"},
      {1252, "a\0b"s, 3, u"a\0b"s},  // an explicit count includes zeros
      {1252, "\xE9\x80\x9F", -1, u"\u00E9\u20AC\u0178\0"s},
      {1252, "\x81\x8D\x8F\x90\x9D", 5, u"\u0081\u008D\u008F\u0090\u009D"},
      {932, "\x82\xA0\x88\x9F", -1, u"\u3042\u4E9C\0"s},
      {932, "a\xB1z", 3, u"a\uFF71z"},  // half-width katakana
      {932, "\x80\xA0\xFD\xFE\xFF", 5, u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3"},
      {932, "\x81 x", 3, u"\u30FB x"},  // a lead byte without a valid trail byte
      {932, "a\x82", -1, u"a\u30FB\0"s},
      {65001, "\xC3\xA9\xE2\x82\xAC", 5, u"\u00E9\u20AC"},
      {65001, "a\xFFz", 3, u"a\uFFFDz"},
      {65001, "\xF0\x9F\x98\x80", 4, u"\U0001F600"},
  };
  for (const WideCase& c : cases)
    EXPECT_EQ(toWide(c.cp, c.bytes, c.length), c.expected) << c.cp << " " << c.bytes;
}

// Text of bytes below 0x80 alone skips iconv; it must convert exactly as the
// same bytes do next to a byte that iconv converts.
TEST(CodePages, AsciiTextConvertsAsWithOtherBytes) {
  std::string ascii;
  for (int b = 1; b < 0x80; ++b) ascii.push_back(static_cast<char>(b));
  const std::pair<UINT, std::string> withOther[] = {
      {1252, "\xE9"}, {932, "\x82\xA0"}, {65001, "\xC3\xA9"}};
  for (const auto& [cp, other] : withOther) {
    const std::u16string plain = toWide(cp, ascii, -1);
    const std::u16string mixed = toWide(cp, ascii + other, -1);
    ASSERT_EQ(plain.size(), ascii.size() + 1) << cp;
    ASSERT_EQ(mixed.size(), ascii.size() + 2) << cp;
    EXPECT_EQ(plain.substr(0, ascii.size()), mixed.substr(0, ascii.size())) << cp;
    for (size_t i = 0; i < ascii.size(); ++i)
      EXPECT_EQ(plain[i], static_cast<char16_t>(ascii[i])) << cp << " byte " << i + 1;
  }
  EXPECT_EQ(toWide(CP_ACP, "abc", 3), u"abc");
}

struct NarrowCase {
  UINT cp;
  std::u16string units;
  int length;
  std::string expected;
  bool usedDefault;
};

TEST(CodePages, WideCharToMultiByte) {
  const NarrowCase cases[] = {
      {1252, u"abc", -1, "abc\0"s, false},
      {1252, u"", -1, "\0"s, false},
      {1252, u"a\0b"s, 3, "a\0b"s, false},
      {1252, u"\u00E9\u20AC\u0081\u009D", 4, "\xE9\x80\x81\x9D", false},
      {1252, u"a\u3042b", -1, "a?b\0"s, true},
      {1252, u"\U0001F600", 2, "?", true},  // one character, one default byte
      {1252, u"x\xD800y", 3, "x?y", true},  // a lone surrogate
      {932, u"a\u3042\u4E9C", -1, "a\x82\xA0\x88\x9F\0"s, false},
      {932, u"\uFF71\uF8F0", 2, "\xB1\xA0", false},
      {932, u"\u00E9", 1, "?", true},
      {65001, u"\u00E9\U0001F600", -1, "\xC3\xA9\xF0\x9F\x98\x80\0"s, false},
      {65001, u"\xDC00", 1, "\xEF\xBF\xBD", false},
  };
  for (const NarrowCase& c : cases) {
    BOOL used = 7;
    EXPECT_EQ(toNarrow(c.cp, c.units, c.length, &used), c.expected) << c.cp;
    if (c.cp != 65001) {
      EXPECT_EQ(used != FALSE, c.usedDefault) << c.cp << " " << c.expected;
    }
  }
  EXPECT_EQ(toNarrow(1252, u"a\u3042", 2, nullptr, "*"), "a*");
}

// The size query counts every unit or byte; one less fails and writes nothing.
TEST(CodePages, TooSmallOutputFails) {
  char16_t wide[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 4), 4);
  char narrow[3] = {'#', '#', '#'};
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, narrow, 2, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, narrow, 3, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(narrow, 3), "\x82\xA0\0"s);
}

TEST(CodePages, InvalidArgumentsFail) {
  char16_t wide[8];
  char narrow[8];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, -1, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -2, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", -1, wide, 8), 0);  // unknown code page
  EXPECT_EQ(WideCharToMultiByte(1252, 0, nullptr, -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", 0, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, narrow, -1, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(12345, 0, u"abc", -1, narrow, 8, nullptr, nullptr), 0);
}

// Reference conversions that make one iconv call over all the rest of the
// text after every stop at a character that iconv cannot convert: slow on
// such text, but plainly right. The layer must agree with them byte for byte.
namespace reference {

struct Extra {
  UINT cp;
  unsigned char byte;
  char16_t unit;
};
constexpr Extra kExtras[] = {{1252, 0x81, 0x0081}, {1252, 0x8D, 0x008D}, {1252, 0x8F, 0x008F},
                             {1252, 0x90, 0x0090}, {1252, 0x9D, 0x009D}, {932, 0x80, 0x0080},
                             {932, 0xA0, 0xF8F0},  {932, 0xFD, 0xF8F1},  {932, 0xFE, 0xF8F2},
                             {932, 0xFF, 0xF8F3}};

std::string iconvName(UINT cp) { return cp == 65001 ? "UTF-8" : "CP" + std::to_string(cp); }

// Runs iconv over all of `input` after each stop; `stop(at)` handles the
// sequence at byte `at` and returns how many bytes it takes.
template <class Append, class Stop>
bool convert(const char* to, const char* from, std::string input, Append append, Stop stop) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char chunk[1024];
  char* in = input.data();
  size_t left = input.size();
  while (left > 0) {
    char* o = chunk;
    size_t outLeft = sizeof chunk;
    const size_t rc = iconv(cd, &in, &left, &o, &outLeft);
    append(chunk, static_cast<size_t>(o - chunk));
    if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
    const size_t taken = stop(static_cast<size_t>(in - input.data()));
    in += taken;
    left -= taken;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return true;
}

// MultiByteToWideChar of all of `bytes`, or "(failed)".
std::u16string toWide(UINT cp, const std::string& bytes) {
  std::u16string out;
  const auto append = [&](const char* p, size_t n) {
    for (size_t i = 0; i + 1 < n; i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[i]) |
                                          static_cast<unsigned char>(p[i + 1]) << 8));
  };
  const auto stop = [&](size_t at) {
    char16_t unit = cp == 932 ? 0x30FB : 0xFFFD;
    for (const Extra& e : kExtras)
      if (e.cp == cp && e.byte == static_cast<unsigned char>(bytes[at])) unit = e.unit;
    out.push_back(unit);
    return size_t{1};
  };
  if (!convert("UTF-16LE", iconvName(cp).c_str(), bytes, append, stop)) return u"(failed)";
  return out;
}

// WideCharToMultiByte of all of `units`, or "(failed)"; `usedDefault` as the call sets it.
std::string toNarrow(UINT cp, const std::u16string& units, const char* defaultChar,
                     bool& usedDefault) {
  std::string replacement = cp == 65001 ? "\xEF\xBF\xBD" : "?";
  if (cp != 65001 && defaultChar && *defaultChar)
    replacement.assign(defaultChar, defaultChar[1] ? 2 : 1);
  std::string input;
  for (char16_t u : units) {
    input.push_back(static_cast<char>(u & 0xFF));
    input.push_back(static_cast<char>(u >> 8));
  }
  std::string out;
  usedDefault = false;
  const auto append = [&](const char* p, size_t n) { out.append(p, n); };
  const auto stop = [&](size_t atByte) {
    const size_t at = atByte / 2;
    char32_t c = units[at];
    size_t take = 1;
    if (units[at] >= 0xD800 && units[at] <= 0xDBFF && at + 1 < units.size() &&
        units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
      c = 0x10000 + ((static_cast<char32_t>(units[at]) - 0xD800) << 10) + (units[at + 1] - 0xDC00);
      take = 2;
    }
    for (const Extra& e : kExtras) {
      if (e.cp == cp && e.unit == c) {
        out.push_back(static_cast<char>(e.byte));
        return take * 2;
      }
    }
    out += replacement;
    usedDefault = true;
    return take * 2;
  };
  if (!convert(iconvName(cp).c_str(), "UTF-16LE", input, append, stop)) return "(failed)";
  return out;
}

}  // namespace reference

// xorshift32, for inputs that are the same in every run.
struct Random {
  uint32_t state;
  uint32_t below(uint32_t n) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state % n;
  }
};

// Runs of one kind of unit, long and short, so that conversions stop often,
// rarely and at every distance from each other: ASCII, Latin-1, the 1252
// punctuation, C1 controls, kana and CJK, half-width kana, the 932 private-use
// extras, surrogate pairs, lone surrogates of either half, U+FEFF and zeros.
std::u16string trickyUnits(uint32_t seed, size_t units) {
  const std::pair<char16_t, uint32_t> kinds[] = {
      {u'a', 26},   {0x00E0, 32}, {0x2013, 12}, {0x0080, 32}, {0x3041, 80}, {0x4E00, 2000},
      {0xFF71, 40}, {0xF8F0, 4},  {0xD83D, 1},  {0xDC00, 64}, {0xD800, 16}, {0xFEFF, 1},
      {0x0000, 1},  {0x20AC, 1},  {0x0152, 2},  {0x00A0, 96}};
  Random random{seed};
  std::u16string out;
  while (out.size() < units) {
    const auto& [base, span] = kinds[random.below(std::size(kinds))];
    const uint32_t run = random.below(4) == 0 ? 1 + random.below(1500) : 1 + random.below(6);
    for (uint32_t i = 0; i < run && out.size() < units; ++i) {
      out.push_back(static_cast<char16_t>(base + random.below(span)));
      if (base == 0xD83D)
        out.push_back(static_cast<char16_t>(0xDE00 + random.below(64)));  // a pair
    }
  }
  return out;
}

// Bytes in runs of one kind: ASCII, high bytes, lead bytes of double-byte
// code pages with and without valid trail bytes, UTF-8 sequences whole,
// cut and overlong, and lone continuation bytes.
std::string trickyBytes(uint32_t seed, size_t bytes) {
  const std::vector<std::string> kinds = {"a",
                                          "\xE9",
                                          "\x81",
                                          "\x82\xA0",
                                          "\x88\x9F",
                                          "\x81 ",
                                          "\xB1",
                                          "\xC3\xA9",
                                          "\xE2\x82\xAC",
                                          "\xE2\x82",
                                          "\xF0\x9F\x98\x80",
                                          "\xC0\xAF",
                                          "\x80",
                                          "\xFF",
                                          "\xA0",
                                          "\xFD",
                                          "\x9D",
                                          "\0"s};
  Random random{seed};
  std::string out;
  while (out.size() < bytes) {
    const std::string& kind = kinds[random.below(static_cast<uint32_t>(kinds.size()))];
    const uint32_t run = random.below(4) == 0 ? 1 + random.below(1500) : 1 + random.below(6);
    for (uint32_t i = 0; i < run; ++i) out += kind;
  }
  return out;
}

// Conversions agree with the reference on text of every kind, in the code
// pages that the layer converts by table (1252) and by iconv, one of these
// with combining sequences (1258).
TEST(CodePages, ConversionsAgreeWithTheReference) {
  const UINT codePages[] = {1252, 932, 65001, 1251, 1258, 936};
  const char* defaults[] = {nullptr, "*", "\x81\x40"};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const std::u16string units = trickyUnits(seed, 200 + 700 * seed);
    const std::string bytes = trickyBytes(seed, 200 + 700 * seed);
    for (UINT cp : codePages) {
      const int length = static_cast<int>(units.size());
      const char* defaultChar = defaults[seed % std::size(defaults)];
      bool expectedDefault = false;
      const std::string expected = reference::toNarrow(cp, units, defaultChar, expectedDefault);
      BOOL used = 7;
      EXPECT_EQ(toNarrow(cp, units, length, &used, defaultChar), expected)
          << cp << " seed " << seed;
      if (cp != 65001) {
        EXPECT_EQ(used != FALSE, expectedDefault) << cp << " seed " << seed;
      }
      EXPECT_EQ(toWide(cp, bytes, static_cast<int>(bytes.size())), reference::toWide(cp, bytes))
          << cp << " seed " << seed;
    }
  }
}

// Code page 1252 agrees with the reference on every unit, every surrogate
// pair's first half followed by each kind of unit, and every byte.
TEST(CodePages, CodePage1252AgreesWithTheReferenceOnEveryUnit) {
  std::u16string units;
  for (uint32_t u = 1; u <= 0xFFFF; ++u) {
    units.push_back(static_cast<char16_t>(u));
    units.push_back(u'a');
  }
  units += u"\xD800\xDC00\xDBFF\xDFFF\xD800\xD800\xDC00\xDC00";
  units.push_back(0xD800);  // a high surrogate at the end
  bool expectedDefault = false;
  EXPECT_EQ(toNarrow(1252, units, static_cast<int>(units.size())),
            reference::toNarrow(1252, units, nullptr, expectedDefault));
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  EXPECT_EQ(toWide(1252, bytes, static_cast<int>(bytes.size())), reference::toWide(1252, bytes));
}

std::string selfPath() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("/proc/self/exe");
}

// Runs this program again, only the tests that `filter` selects, with
// WINAPI_ACP set to `acp`; true when they ran and passed.
bool passesWithAnsiCodePage(const char* acp, const char* expectedAcp) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("WINAPI_ACP=", 0) != 0 && std::string(*e).rfind("GTEST_", 0) != 0)
      env.emplace_back(*e);
  }
  env.push_back("WINAPI_ACP="s + acp);
  env.push_back("WINAPI_TEST_EXPECTED_ACP="s + expectedAcp);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // The program's own path, not /proc/self/exe: under a tool such as valgrind
  // that link names the tool, while readlink gives the program.
  std::string self = selfPath(), filter = "--gtest_filter=AnsiCodePageChild.*";
  char* argv[] = {self.data(), filter.data(), nullptr};

  int out[2];
  if (pipe(out) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execve(self.c_str(), argv, envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string output;
  char chunk[4096];
  ssize_t n;
  while ((n = read(out[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                      output.find("[  PASSED  ] 1 test") != std::string::npos;
  if (!passed) ADD_FAILURE() << "child with WINAPI_ACP=" << acp << ":\n" << output;
  return passed;
}

TEST(CodePages, AnsiCodePageFollowsTheEnvironment) {
  EXPECT_TRUE(passesWithAnsiCodePage("932", "932"));
  EXPECT_TRUE(passesWithAnsiCodePage("1252", "1252"));
  EXPECT_TRUE(passesWithAnsiCodePage("not a number", "1252"));
  EXPECT_TRUE(passesWithAnsiCodePage("99999", "1252"));
}

// Runs only as the child of the test above: CP_ACP converts as the expected code page.
TEST(AnsiCodePageChild, ConvertsAsTheExpectedCodePage) {
  const char* expected = std::getenv("WINAPI_TEST_EXPECTED_ACP");
  if (!expected) GTEST_SKIP() << "runs as a child of AnsiCodePageFollowsTheEnvironment";
  const UINT cp = static_cast<UINT>(std::atoi(expected));
  const std::u16string sample = u"a\u00E9\u20AC\u3042\uFF71";
  EXPECT_EQ(toNarrow(CP_ACP, sample, -1), toNarrow(cp, sample, -1));
  const std::string bytes = "a\x82\xA0\xB1\xE9";
  EXPECT_EQ(toWide(CP_ACP, bytes, -1), toWide(cp, bytes, -1));
  EXPECT_NE(toNarrow(932, sample, -1), toNarrow(1252, sample, -1));  // the sample tells them apart
}

TEST(CodePages, AnsiCodePageDefaultsTo1252) {
  if (std::getenv("WINAPI_ACP")) GTEST_SKIP() << "WINAPI_ACP is set";
  EXPECT_EQ(toNarrow(CP_ACP, u"\u00E9\u20AC\u3042", -1), "\xE9\x80?\0"s);
  EXPECT_EQ(toWide(CP_ACP, "\x80\x81", -1), u"\u20AC\u0081\0"s);
}

}  // namespace
