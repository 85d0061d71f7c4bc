// Every status of the import, with nothing written through the result
// pointer and no block left behind on failure.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstring>

#include "tests/api/import/import_support.h"

namespace cssfilter::test {
namespace {

// The accesses a page of PagePair can be left with.
#ifdef _WIN32
constexpr int kNoAccess = PAGE_NOACCESS;
constexpr int kReadOnly = PAGE_READONLY;
#else
constexpr int kNoAccess = PROT_NONE;
constexpr int kReadOnly = PROT_READ;
#endif

// Two adjacent pages: the first readable and writable, the second with the
// access given, so that data can end right before it.
class PagePair {
 public:
#ifdef _WIN32
  explicit PagePair(int secondAccess) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<char*>(
        VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (base_) VirtualProtect(base_ + page_, page_, static_cast<DWORD>(secondAccess), &old);
  }
  ~PagePair() {
    if (base_) VirtualFree(base_, 0, MEM_RELEASE);
  }
#else
  explicit PagePair(int secondAccess) {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
    if (base_) mprotect(base_ + page_, page_, secondAccess);
  }
  ~PagePair() {
    if (base_) munmap(base_, 2 * page_);
  }
#endif
  char* secondPage() const { return base_ + page_; }
  // Places `bytes` so that they end exactly where the second page begins.
  char* placeAtEnd(const std::string& bytes) const {
    char* at = secondPage() - bytes.size();
    std::memcpy(at, bytes.data(), bytes.size());
    return at;
  }

 private:
  std::size_t page_ = 0;
  char* base_ = nullptr;
};

struct Outcome {
  uint16_t status;
  bool untouched;  // the pre-filled result pointer kept its value
  long leaked;     // live blocks added by the call (only the stand-in layer
                   // counts them: always 0 on Windows)
};

Outcome importAndCheck(const char* text) {
  HGLOBAL out = sentinelHandle();
#ifndef _WIN32
  const long before = winapiLiveBlocks();
#endif
  const uint16_t status = callImport(text, &out);
  const bool untouched = out == sentinelHandle();
  if (status == 0 && !untouched) GlobalFree(out);
#ifdef _WIN32
  return {status, untouched, 0};
#else
  return {status, untouched, winapiLiveBlocks() - before};
#endif
}

struct StatusCase {
  const char* name;
  std::string text;
  uint16_t status;
};

// Printed by name: the default printer would dump the bytes, padding included.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ImportStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ImportStatus, FailsWithoutWritingOrLeaking) {
  const StatusCase& c = GetParam();
  const Outcome o = importAndCheck(c.text.c_str());
  EXPECT_EQ(o.status, c.status);
  EXPECT_TRUE(o.untouched);
  EXPECT_EQ(o.leaked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ImportStatus,
    ::testing::Values(StatusCase{"Empty", "", 1},
                      StatusCase{"OnlyTheMark", std::string("\xFF\xFE\0\0", 4), 9},
                      StatusCase{"OnlyTheBigEndianMark", std::string("\xFE\xFF\0\0", 4), 9},
                      StatusCase{"CommentsOnly", "/* nothing */ /* here */", 9},
                      StatusCase{"AtRulesOnly", "@import url(a.css); @charset \"x\";", 9},
                      StatusCase{"WhiteSpaceOnly", "  \r\n\t ", 9},
                      StatusCase{"SelectorWithoutBlock", "h1", 9},
                      StatusCase{"RulesWithoutDeclarations", "p { } h1 {}", 9},
                      StatusCase{"HtmlDocument", "<HTML><style>p { color: red }</style>", 9},
                      StatusCase{"Doctype", "<!doctype html> p { color: red }", 9},
                      StatusCase{"HtmlInUtf16", utf16Bytes(u"<html> p {}", false), 9}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(ImportStatus, NullResultPointerGives9EvenWithoutText) {
  EXPECT_EQ(callImport(nullptr, nullptr), 9);
  EXPECT_EQ(callImport("p { color: red }", nullptr), 9);
}

TEST(ImportStatus, UnusableResultPointerGives9) {
#ifndef _WIN32
  const long before = winapiLiveBlocks();
#endif
  PagePair noAccess(kNoAccess);
  EXPECT_EQ(callImport("p { color: red }", reinterpret_cast<HGLOBAL*>(noAccess.secondPage())), 9);
  PagePair readOnly(kReadOnly);
  EXPECT_EQ(callImport("p { color: red }", reinterpret_cast<HGLOBAL*>(readOnly.secondPage())), 9);
  // A handle's bytes straddling into the page that cannot be written.
  EXPECT_EQ(callImport("p { color: red }",
                       reinterpret_cast<HGLOBAL*>(readOnly.secondPage() - sizeof(HGLOBAL) / 2)),
            9);
#ifndef _WIN32
  EXPECT_EQ(winapiLiveBlocks(), before);
#endif
}

TEST(ImportStatus, ResultPointerIsCheckedBeforeTheText) {
  PagePair readOnly(kReadOnly);
  EXPECT_EQ(callImport(nullptr, reinterpret_cast<HGLOBAL*>(readOnly.secondPage())), 9);
}

TEST(ImportStatus, MissingOrUnreadableTextGives1) {
  EXPECT_EQ(importAndCheck(nullptr).status, 1);

  PagePair pages(kNoAccess);
  const Outcome unreadable = importAndCheck(pages.secondPage());
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_TRUE(unreadable.untouched);

  // ANSI text that runs into the unreadable page before its terminator.
  const Outcome ansi = importAndCheck(pages.placeAtEnd("p { color: red }"));
  EXPECT_EQ(ansi.status, 1);
  EXPECT_TRUE(ansi.untouched);

  // UTF-16 text whose terminating unit would lie in the unreadable page.
  std::string wide = utf16Bytes(u"p { color: red }", false);
  wide.resize(wide.size() - 2);
  const Outcome utf16 = importAndCheck(pages.placeAtEnd(wide));
  EXPECT_EQ(utf16.status, 1);
  EXPECT_TRUE(utf16.untouched);
  EXPECT_EQ(utf16.leaked, 0);
}

TEST(ImportStatus, TextEndingRightBeforeAnUnreadablePageImports) {
  PagePair pages(kNoAccess);
  std::string ansi = "p { color: red }";
  ansi.push_back('\0');
  HGLOBAL out = nullptr;
  ASSERT_EQ(callImport(pages.placeAtEnd(ansi), &out), 0);
  GlobalFree(out);
  ASSERT_EQ(callImport(pages.placeAtEnd(utf16Bytes(u"p { color: red }", true)), &out), 0);
  GlobalFree(out);
}

TEST(ImportStatus, SuccessHandsOverOneBlock) {
#ifndef _WIN32
  const long before = winapiLiveBlocks();
#endif
  HGLOBAL out = sentinelHandle();
  ASSERT_EQ(callImport("p { color: red }", &out), 0);
  EXPECT_NE(out, sentinelHandle());
#ifndef _WIN32
  EXPECT_EQ(winapiLiveBlocks(), before + 1);
#endif
  EXPECT_EQ(GlobalFree(out), nullptr);
#ifndef _WIN32
  EXPECT_EQ(winapiLiveBlocks(), before);
#endif
}

TEST(ImportStatus, RuleWithoutSelectorsGivesAnEmptyList) {
  const std::vector<uint8_t> bytes = importBytes(",,,{ color: red }");
  const std::vector<uint8_t> expected = {12, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace cssfilter::test
