// The text's encodings: ANSI, UTF-16 of either byte order after a byte-order
// mark, and a double-byte ANSI code page.
#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/api/import/import_support.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace cssfilter::test {
namespace {

const char16_t kSheet[] =
    u"body { font-family: Arial, serif; font-size: 12pt }\r\n"
    u"h1, h2 { text-align: center; margin-top: 1in; border: 1px solid red }\r\n"
    u"span.note { display: inline; color: rgba(0,0,255,0.5); vertical-align: super }\r\n"
    u"td { padding-left: 2pt; background-color: #ff0000 }\r\n"
    u"p.caf\u00E9 { font-family: 'Caf\u00E9' }\r\n";

// The sheet in the ANSI code page 1252 (é is the byte E9).
std::string ansiSheet() {
  std::string out;
  for (const char16_t* p = kSheet; *p; ++p) out.push_back(static_cast<char>(*p));
  return out;
}

TEST(ImportEncoding, Utf16OfEitherByteOrderGivesTheAnsiResult) {
  const std::vector<uint8_t> ansi = importBytes(ansiSheet());
  ASSERT_FALSE(ansi.empty());
  EXPECT_EQ(importBytes(utf16Bytes(kSheet, false)), ansi);
  EXPECT_EQ(importBytes(utf16Bytes(kSheet, true)), ansi);

  DecodedResult decoded;
  std::string error;
  ASSERT_TRUE(decodeResult(ansi.data(), ansi.size(), decoded, error)) << error;
  ASSERT_EQ(decoded.recordCount, 6u);
  EXPECT_NE(decoded.find(u"p.caf\u00E9"), nullptr);
}

TEST(ImportEncoding, Utf16NeedNotBeAligned) {
  const std::string wide = utf16Bytes(kSheet, false);
  std::string shifted = " " + wide;
  EXPECT_EQ(importBytes(shifted.c_str() + 1), importBytes(ansiSheet()));
}

TEST(ImportEncoding, Utf16WithoutMarkIsReadAsAnsi) {
  // Read as ANSI the text ends at the first zero byte, after "h": no rule.
  const std::string wide = utf16Bytes(u"h1 { color: red }", false, /*mark=*/false);
  HGLOBAL out = sentinelHandle();
  EXPECT_EQ(callImport(wide.c_str(), &out), 9);
  EXPECT_EQ(out, sentinelHandle());
}

#ifndef _WIN32  // the stand-in layer's code page is chosen per process
// Run in a child process whose stand-in layer loaded with the ANSI code page
// 932, where each of these kanji takes two bytes.
TEST(ImportCodePage, DoubleByteChild) {
  const char* acp = std::getenv("WINAPI_ACP");
  if (acp == nullptr || std::string(acp) != "932") GTEST_SKIP() << "runs in a child process";

  const std::u16string sheet = u"\u898B\u51FA\u3057 { color: red } p { margin-left: 1in }";
  // The same sheet in the ANSI code page: the kanji are double-byte.
  const int bytes = WideCharToMultiByte(CP_ACP, 0, sheet.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, sheet.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
  ASSERT_EQ(ansi.substr(0, 6), "\x8C\xA9\x8F\x6F\x82\xB5");
  ansi.pop_back();

  const std::vector<uint8_t> fromAnsi = importBytes(ansi);
  const std::vector<uint8_t> fromLittle = importBytes(utf16Bytes(sheet, false));
  const std::vector<uint8_t> fromBig = importBytes(utf16Bytes(sheet, true));
  ASSERT_FALSE(fromAnsi.empty());
  EXPECT_EQ(fromLittle, fromAnsi);
  EXPECT_EQ(fromBig, fromAnsi);

  DecodedResult decoded;
  std::string error;
  ASSERT_TRUE(decodeResult(fromLittle.data(), fromLittle.size(), decoded, error)) << error;
  ASSERT_EQ(decoded.recordCount, 2u);
  const DecodedRecord& heading = decoded.records[0];
  EXPECT_EQ(heading.name, u"\u898B\u51FA\u3057");
  EXPECT_EQ(heading.fixed().nameSize(), 8);
  EXPECT_EQ(heading.fixed().textColor(), 0x000000FFu);
}

TEST(ImportCodePage, DoubleByteTextImportsInAChildProcess) {
  char path[] = "/tmp/import-cp932-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "WINAPI_ACP=", 11) != 0) env.emplace_back(*e);
  }
  env.emplace_back("WINAPI_ACP=932");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The program's own path, not /proc/self/exe: under a tool such as valgrind
  // that link names the tool, while readlink gives the program.
  char self[4096];
  const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string exe = selfLength > 0 ? std::string(self, static_cast<size_t>(selfLength))
                                   : std::string("/proc/self/exe");
  std::string filter = "--gtest_filter=ImportCodePage.DoubleByteChild";
  char* argv[] = {exe.data(), filter.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, path, O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int rc = posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(rc, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  std::ifstream in(path);
  std::stringstream output;
  output << in.rdbuf();
  std::remove(path);
  ASSERT_TRUE(WIFEXITED(status)) << output.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << output.str();
  EXPECT_NE(output.str().find("[  PASSED  ] 1 test."), std::string::npos) << output.str();
  EXPECT_EQ(output.str().find("SKIPPED"), std::string::npos) << output.str();
}
#endif

}  // namespace
}  // namespace cssfilter::test
