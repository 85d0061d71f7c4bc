#include <sys/wait.h>
#include <unistd.h>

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
  const std::pair<UINT, std::string> withOther[] = {{1252, "\xE9"}, {932, "\x82\xA0"}, {65001, "\xC3\xA9"}};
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
