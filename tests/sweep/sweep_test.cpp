// Fault sweeps through the exported functions: for an import and an export
// that reach every allocation site, the 1st, 2nd, ... failable platform call
// of each kind fails in turn, and then the 1st, 2nd, ... allocation of the
// standard library, until the call succeeds untouched. Every failing run must
// give the status of its site, write nothing through the output pointers and
// leave no block and no heap memory behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "import/importer.h"
#include "platform/fault_injection.h"
#include "tests/support/sample_styles.h"
#include "tests/support/scratch_file.h"
#include "tests/support/style_table_builder.h"
#include "tests/support/utf16_text.h"
#include "tests/sweep/allocation_control.h"

namespace cssfilter::sweep {
namespace {

using test::addParentStyles;
using test::fullCharacter;
using test::fullParagraph;
using test::GlobalBlock;
using test::ScratchFile;
using test::StyleTableBuilder;
using test::utf16Text;

const HGLOBAL kUntouchedHandle = reinterpret_cast<HGLOBAL>(uintptr_t{0x5EED0});
constexpr DWORD kUntouchedLength = 0xDEADBEEF;

// What one call of the filter did.
struct Outcome {
  uint16_t status = 0xFFFF;
  bool outputsTouched = false;    // a handle or a length was stored
  std::vector<uint8_t> result;    // the handed-out block or the file's text
  long blocksLeft = 0;            // live blocks beyond those of the caller
  long heapLeft = 0;              // counted allocations not freed
  bool allocationFailed = false;  // the armed allocation failure happened
  bool inputIntact = true;        // the host's block unchanged and unlocked
  long failableCalls = 0;         // failable platform calls the call made
  long allocations = 0;           // allocations the call made (the failed one included)
};

// The fault armed for one run.
struct Fault {
  enum Kind { None, Platform, ShortWrite, Allocation } kind = None;
  int site = 0;
  int n = 0;
};

void arm(const Fault& fault) {
  winapiResetFaults();
  if (fault.kind == Fault::Platform) winapiFailNth(fault.site, fault.n);
  if (fault.kind == Fault::ShortWrite) winapiShortWriteNth(fault.n, 1);
  startAllocationCount(fault.kind == Fault::Allocation ? fault.n : 0);
}

void disarm(Outcome& out) {
  out.allocations = stopAllocationCount();
  out.failableCalls = winapiFailableCalls();
  out.allocationFailed = allocationFailed();
  out.heapLeft = liveAllocations();
  winapiResetFaults();
}

std::vector<uint8_t> blockBytes(HGLOBAL block) {
  std::vector<uint8_t> bytes(GlobalSize(block));
  const void* p = GlobalLock(block);
  if (p != nullptr && !bytes.empty()) std::memcpy(bytes.data(), p, bytes.size());
  GlobalUnlock(block);
  return bytes;
}

Outcome runImport(const std::string& text, const Fault& fault) {
  Outcome out;
  const long blocksBefore = winapiLiveBlocks();
  HGLOBAL result = kUntouchedHandle;
  arm(fault);
  out.status = ZV_Import(1, 2, text.c_str(), &result, 5, 6);
  disarm(out);
  out.outputsTouched = result != kUntouchedHandle;
  if (out.outputsTouched && result != nullptr) {
    out.result = blockBytes(result);
    GlobalFree(result);
  }
  out.blocksLeft = winapiLiveBlocks() - blocksBefore;
  return out;
}

// Memory mode when `file` is null.
Outcome runExport(const std::vector<uint8_t>& table, const ScratchFile* file, const Fault& fault) {
  Outcome out;
  const long blocksBefore = winapiLiveBlocks();
  GlobalBlock input = GlobalBlock::fromBytes(table);
  std::vector<uint8_t> options(CssExporter::kOptionsSize, 0);
  HGLOBAL result = kUntouchedHandle;
  DWORD length = kUntouchedLength;
  if (file) {
    EXPECT_TRUE(file->clear());
  }
  arm(fault);
  out.status = ZV_Export(input.get(), file ? file->handle() : INVALID_HANDLE_VALUE, &result,
                         options.data(), &length);
  disarm(out);
  out.outputsTouched = result != kUntouchedHandle || length != kUntouchedLength;
  if (file) {
    out.result = file->contents();
  } else if (result != kUntouchedHandle && result != nullptr) {
    out.result = blockBytes(result);
    GlobalFree(result);
  }
  out.inputIntact = input.bytes() == table && GlobalLock(input.get()) != nullptr &&
                    GlobalUnlock(input.get()) == FALSE;
  input.reset();
  out.blocksLeft = winapiLiveBlocks() - blocksBefore;
  return out;
}

using Call = std::function<Outcome(const Fault&)>;
// The status that the k-th failing call of `site` must give.
using SiteStatus = std::function<uint16_t(int site, int k)>;

constexpr int kPlatformSites[] = {WINAPI_FAULT_GLOBAL_ALLOC, WINAPI_FAULT_GLOBAL_REALLOC,
                                  WINAPI_FAULT_GLOBAL_LOCK, WINAPI_FAULT_WRITE_FILE,
                                  WINAPI_FAULT_SET_END_OF_FILE};

const char* siteName(int site) {
  static const char* const kNames[] = {"GlobalAlloc", "GlobalReAlloc", "GlobalLock", "WriteFile",
                                       "SetEndOfFile"};
  return kNames[site];
}

// A failing run: its status, nothing written out, nothing left behind.
void expectCleanFailure(const Outcome& out, uint16_t status, const std::string& what) {
  EXPECT_EQ(out.status, status) << what;
  EXPECT_FALSE(out.outputsTouched) << what;
  EXPECT_EQ(out.blocksLeft, 0) << what;
  EXPECT_EQ(out.heapLeft, 0) << what;
  EXPECT_TRUE(out.inputIntact) << what;
}

// A run whose fault was never reached: the same as the clean run.
bool succeededUntouched(const Outcome& out, const Outcome& clean) {
  return out.status == 0 && out.result == clean.result && out.blocksLeft == 0 &&
         out.heapLeft == 0 && out.inputIntact;
}

// Fails each failable platform call of each kind in turn, until the call
// succeeds untouched. The failing runs must add up to the failable calls of
// a clean run: a failure taken silently would have ended a sweep early.
void sweepPlatform(const Call& call, const SiteStatus& expected, const std::string& name) {
  call(Fault{});  // objects made on first use are not the call's
  const Outcome clean = call(Fault{});
  ASSERT_EQ(clean.status, 0) << name;
  ASSERT_EQ(clean.heapLeft, 0) << name << ": the clean run leaks";
  ASSERT_GT(clean.failableCalls, 0) << name;

  long failingRuns = 0;
  for (int site : kPlatformSites) {
    for (int k = 1;; ++k) {
      const Outcome out = call(Fault{Fault::Platform, site, k});
      if (succeededUntouched(out, clean)) break;
      ++failingRuns;
      expectCleanFailure(out, expected(site, k),
                         name + ": " + siteName(site) + " #" + std::to_string(k) + " failing");
      if (::testing::Test::HasFailure() || k > clean.failableCalls) return;
    }
  }
  EXPECT_EQ(failingRuns, clean.failableCalls) << name;
}

// Fails the 1st, 2nd, ... allocation of the standard library: each gives 9.
void sweepAllocations(const Call& call, const std::string& name) {
  call(Fault{});
  const Outcome clean = call(Fault{});
  ASSERT_EQ(clean.status, 0) << name;
  ASSERT_EQ(clean.heapLeft, 0) << name << ": the clean run leaks";
  for (long n = 1;; ++n) {
    const Outcome out = call(Fault{Fault::Allocation, 0, static_cast<int>(n)});
    if (!out.allocationFailed) {
      EXPECT_TRUE(succeededUntouched(out, clean)) << name;
      EXPECT_EQ(n - 1, clean.allocations) << name;
      break;
    }
    expectCleanFailure(out, 9, name + ": allocation #" + std::to_string(n) + " failing");
    if (::testing::Test::HasFailure()) return;
  }
}

std::string readFile(const std::string& relative) {
  const std::string path = std::string(CSSFILTER_SOURCE_DIR) + "/" + relative;
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    std::fclose(f);
  }
  EXPECT_FALSE(text.empty()) << path;
  return text;
}

// Every property and shorthand, as the import fuzzer's seeds hold them.
std::string everyProperty() {
  std::string sheet;
  for (const char* name : {"box", "text", "lists", "tables", "layout", "syntax"})
    sheet += readFile(std::string("fuzz/corpus/import/") + name + ".css");
  return sheet;
}

// Records enough to move several batches into the result block, names found
// again there and in the work buffer, and one record larger than the work buffer.
std::string largeSheet() {
  std::string sheet;
  for (int i = 0; i < 60; ++i)
    sheet += std::string(2000, 'w') + std::to_string(i) +
             " { color: red; margin: 1pt 2pt; border: 1pt solid blue; display: table-cell }\n";
  sheet += std::string(2000, 'w') + "0 { color: blue }\n";
  sheet += std::string(2000, 'w') + "59 { color: blue }\n";
  sheet += std::string(32765, 'L') + " { z-index: 1 }\n";
  return sheet;
}

const std::string kTooLongOnly = std::string(32767, 'b') + " { color: red }";  // no record

uint16_t importStatus(int /*site*/, int /*k*/) { return 3; }

Call importCall(std::string text) {
  return [text = std::move(text)](const Fault& f) { return runImport(text, f); };
}

TEST(SweepImport, EachFailingPlatformCallGivesItsStatus) {
  sweepPlatform(importCall(largeSheet()), importStatus, "large sheet");
  sweepPlatform(importCall(kTooLongOnly), importStatus, "sheet without records");
  sweepPlatform(importCall(utf16Text("p { color: red } q { color: red }", true)), importStatus,
                "UTF-16BE sheet");
}

TEST(SweepImport, EachFailingAllocationGives9) {
  sweepAllocations(importCall(everyProperty()), "every property");
  sweepAllocations(importCall(utf16Text("p { color: red; margin: 1pt }", false)), "UTF-16LE sheet");
  sweepAllocations(importCall(utf16Text("p { color: red } p, q { font: 12pt serif }", true)),
                   "UTF-16BE sheet");
  sweepAllocations(importCall(std::string(32765, 'L') + " { z-index: 1 } p { }"),
                   "record larger than the work buffer");
  sweepAllocations(importCall(kTooLongOnly), "sheet without records");
}

// Every kind of field, the reduction against parents and a name longer than
// the text buffer; with `many`, text for several flushes.
std::vector<uint8_t> exportTable(bool many) {
  StyleTableBuilder b;
  addParentStyles(b);
  b.style(fullCharacter(std::u16string(9000, u'x')));
  for (int i = 0; many && i < 120; ++i) {
    std::u16string name = u"Style ";
    for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
    b.style(i % 2 ? fullCharacter(name) : fullParagraph(name));
  }
  return b.build().bytes;
}

// The host's block is locked first: its failure is a bad input.
uint16_t exportStatus(int site, int k) {
  if (site == WINAPI_FAULT_GLOBAL_LOCK && k == 1) return 1;
  if (site == WINAPI_FAULT_WRITE_FILE || site == WINAPI_FAULT_SET_END_OF_FILE) return 5;
  return 3;
}

Call exportCall(std::vector<uint8_t> table, const ScratchFile* file) {
  return [table = std::move(table), file](const Fault& f) { return runExport(table, file, f); };
}

TEST(SweepExport, EachFailingPlatformCallGivesItsStatus) {
  const ScratchFile file;
  sweepPlatform(exportCall(exportTable(true), nullptr), exportStatus, "memory mode");
  sweepPlatform(exportCall(exportTable(true), &file), exportStatus, "file mode");
}

TEST(SweepExport, EachShortWriteGives5) {
  const ScratchFile file;
  const Call call = exportCall(exportTable(true), &file);
  const Outcome clean = call(Fault{});
  ASSERT_EQ(clean.status, 0);
  int k = 1;
  for (;; ++k) {
    Outcome out = call(Fault{Fault::ShortWrite, 0, k});
    if (succeededUntouched(out, clean)) break;
    out.result.clear();  // the file keeps what earlier writes put there
    expectCleanFailure(out, 5, "short write #" + std::to_string(k));
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(k, 3);  // the text went out in several writes
}

TEST(SweepExport, EachFailingAllocationGives9) {
  const ScratchFile file;
  sweepAllocations(exportCall(exportTable(false), nullptr), "memory mode");
  sweepAllocations(exportCall(exportTable(false), &file), "file mode");
}

}  // namespace
}  // namespace cssfilter::sweep
