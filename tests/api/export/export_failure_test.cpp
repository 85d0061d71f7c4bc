// Failures: hostile blocks, refused style names and failing platform calls.
// Nothing is handed out, nothing is written through the result pointers and
// no block is left behind.
#include <random>

#include "tests/api/export/export_harness.h"

namespace cssfilter::test {
namespace {

using L = StyleTableLayout;

// Only the flag is set and the italic value is left as the spec creates it. That is enough here,
// because these tests check statuses and side effects, not the printed declarations.
StyleSpec italicStyle(std::u16string name) {
  StyleSpec s = StyleSpec::character(std::move(name));
  s.record().setCharFlags(CharAttributeFlags::Italic);
  return s;
}

// The valid table that the corruption tests start from. Their edits depend on its shape: the named
// entry's data size is reached at 6 + 10, where 10 is the five UTF-16 units of "entry", so
// renaming the entry means changing that offset. The tests also address records 0 and 1, so both
// styles are needed.
StyleTable twoStyles() {
  StyleSpec first = italicStyle(u"first");
  first.trailer({9, 9, 9});
  return StyleTableBuilder()
      .namedEntry({2, u"entry", 4})
      .style(first)
      .style(italicStyle(u"second"))
      .build();
}

// A memory-mode export that must fail with `status` without side effects.
// (Only the stand-in layer counts live blocks: the leak checks are Linux-only.)
void expectCleanFailure(const std::vector<uint8_t>& bytes, uint16_t status) {
#ifndef _WIN32
  // Counted before exportToMemory creates its input block, so the comparison at the end covers the
  // input as well as any output block.
  const long live = winapiLiveBlocks();
#endif
  MemoryExport r = exportToMemory(bytes);
  EXPECT_EQ(r.status, status);
  EXPECT_FALSE(r.handedOut);
  EXPECT_EQ(r.length, kUntouchedLength);
#ifndef _WIN32
  EXPECT_EQ(winapiLiveBlocks(), live);
#endif
}

// Each case breaks one size, count or offset, or cuts the block short, and must be refused with 1.
// Several values sit near the top of their type, where a bounds check that adds before comparing
// would wrap around and accept them.
TEST(ExportHostileBlock, SizesThatReachBeyondTheBlockAreBadInput) {
  struct Case {
    const char* what;
    // The cases are lambdas without captures, which convert to plain function pointers. They may
    // edit fields or shorten the byte vector.
    void (*corrupt)(StyleTable&);
  };
  const Case cases[] = {
      {"named-entry count past the block",
       [](StyleTable& t) { t.setU16(L::kNamedEntryCount, 0xFFFF); }},
      {"named-entry offset past the block",
       [](StyleTable& t) { t.setU32(L::kNamedEntryOffset, 0xFFFFFFF0u); }},
      {"named-entry name length past the block",
       [](StyleTable& t) { t.setU16(t.namedEntryOffsets[0] + L::kNamedNameLength, 0xFFFF); }},
      {"named-entry data size past the block",
       [](StyleTable& t) { t.setU32(t.namedEntryOffsets[0] + 6 + 10, 0xFFFFFFFFu); }},
      {"fixed entries past the block",
       [](StyleTable& t) {
         // The entries begin 20 bytes before the end, so the offset itself is valid; it is the
         // three entries together that run past the block.
         t.setU16(L::kFixedEntryCount, 3);
         t.setU32(L::kFixedEntryOffset, static_cast<uint32_t>(t.bytes.size() - 20));
       }},
      {"fixed-entry offset near 4 GiB",
       [](StyleTable& t) {
         // Adding even 1 to this offset in 32 bits gives 0, so a wrapped sum would look like a
         // position inside the block.
         t.setU16(L::kFixedEntryCount, 1);
         t.setU32(L::kFixedEntryOffset, 0xFFFFFFFFu);
       }},
      {"fixed-entry data size past the block",
       [](StyleTable& t) {
         // Offset 14 lies inside the block, so the entry itself can be read and only its data size
         // is wrong. In 32 bits, 0xFFFFFFF0 + 16 wraps to 0.
         t.setU16(L::kFixedEntryCount, 1);
         t.setU32(L::kFixedEntryOffset, 14);
         t.setU32(14 + L::kFixedDataSize, 0xFFFFFFF0u);
       }},
      {"section header cut off",
       [](StyleTable& t) { t.bytes.resize(t.sectionOffset + L::kSectionHeaderEnd - 1); }},
      {"no section at all", [](StyleTable& t) { t.bytes.resize(t.sectionOffset); }},
      {"style count larger than the records",
       [](StyleTable& t) { t.setSectionU16(L::kStyleCount, 3); }},
      {"style count 65535", [](StyleTable& t) { t.setSectionU16(L::kStyleCount, 0xFFFF); }},
      {"header parts push the records past the block",
       [](StyleTable& t) {
         // Both sizes are at their 16-bit maximum: together they give 131070, while a 16-bit sum
         // would wrap to 65534.
         t.setSectionU16(L::kHeaderSizeField, 0xFFFF);
         t.setSectionU16(L::kPartSizeA, 0xFFFF);
       }},
      {"record size 0", [](StyleTable& t) { t.record(0).setRecordSize(0); }},
      {"record size below the fixed part", [](StyleTable& t) { t.record(1).setRecordSize(273); }},
      {"name size larger than its record", [](StyleTable& t) { t.record(0).setNameSize(1000); }},
      {"record size past the block", [](StyleTable& t) { t.record(1).setRecordSize(0xFFFFFFFFu); }},
      {"last record cut off", [](StyleTable& t) { t.bytes.resize(t.bytes.size() - 1); }},
      {"fixed part of the last record cut off",
       [](StyleTable& t) { t.bytes.resize(t.recordOffsets[1] + 200); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StyleTable t = twoStyles();
    // The unbroken table must export first; otherwise a failure after the edit would prove nothing
    // about the edit.
    ASSERT_EQ(exportToMemory(t).status, 0);
    c.corrupt(t);
    expectCleanFailure(t.bytes, 1);
  }
}

// Cuts the table at every length from 0 to one byte short of complete; the full size is left out
// because it succeeds. The expected status is 1 throughout, since the version bytes are valid
// wherever they are present and 10 cannot arise.
TEST(ExportHostileBlock, EveryPrefixOfABlockIsSafe) {
  const StyleTable t = twoStyles();
  for (std::size_t size = 0; size < t.bytes.size(); ++size) {
    SCOPED_TRACE(size);
    std::vector<uint8_t> prefix(t.bytes.begin(), t.bytes.begin() + size);
    expectCleanFailure(prefix, 1);
  }
}

// The fixed seed gives the same sequence on every run, so a failing round can be repeated. One to
// four bytes are overwritten per round; a byte may receive the value it already had, or land where
// it does no harm, so success is a legitimate outcome.
TEST(ExportHostileBlock, RandomCorruptionIsSafe) {
  const StyleTable t = twoStyles();
  std::mt19937 random(20240501);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes = t.bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
#ifndef _WIN32
    const long live = winapiLiveBlocks();
#endif
    MemoryExport r = exportToMemory(bytes);
    // Damaged input may be accepted, refused as bad input, or refused for its version or a style
    // name. Statuses 3 and 5 are excluded: they stand for memory and output failures, which
    // corrupt bytes must not cause.
    EXPECT_TRUE(r.status == 0 || r.status == 1 || r.status == 10 || r.status == 11)
        << "status " << r.status;
    EXPECT_EQ(r.handedOut, r.status == 0);
#ifndef _WIN32
    // This holds for successful rounds too, because exportToMemory releases the handed-out block
    // before it returns.
    EXPECT_EQ(winapiLiveBlocks(), live);
#endif
  }
}

// The acceptable style comes first, so the refusal of "A/B" must also discard whatever was
// produced for "fine". In file mode the old tail is lost even though the export fails: the file is
// cut at position 6 and stays that way.
TEST(ExportFailure, RefusedStyleNameHandsOutNothing) {
  StyleTable t = tableOf({italicStyle(u"fine"), italicStyle(u"A/B")});
  expectCleanFailure(t.bytes, 11);

  TempFile file;
  file.write("prefix-then-old");
  file.seek(6);
  FileExport r = exportToFile(t.bytes, file.handle());
  EXPECT_EQ(r.status, 11);
  EXPECT_EQ(r.length, kUntouchedLength);
  EXPECT_EQ(file.contents(), "prefix");  // truncated, no text
}

#ifndef _WIN32  // fault injection: the stand-in layer only
// The lock case uses the second call because failing the first, on the input, gives status 1
// instead of 3. The growth case relies on the output block being reallocated at least once even
// for this small table; without that the fault would never fire.
TEST(ExportFailure, MemoryFailuresAreOutOfMemory) {
  struct Case {
    const char* what;
    int site;
    int nth;
  };
  const Case cases[] = {
      {"output block allocation", WINAPI_FAULT_GLOBAL_ALLOC, 1},
      {"growing the output block", WINAPI_FAULT_GLOBAL_REALLOC, 1},
      {"locking the output block", WINAPI_FAULT_GLOBAL_LOCK, 2},  // the first locks the input
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GlobalBlock input = GlobalBlock::fromBytes(twoStyles().bytes);
    HGLOBAL result = kUntouchedHandle;
    DWORD length = kUntouchedLength;
    // Taken after the input block is created, since that block is still alive at the comparison.
    const long live = winapiLiveBlocks();
    winapiFailNth(c.site, c.nth);
    EXPECT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, nullptr, &length), 3);
    winapiResetFaults();
    EXPECT_EQ(result, kUntouchedHandle);
    EXPECT_EQ(length, kUntouchedLength);
    EXPECT_EQ(winapiLiveBlocks(), live);
  }
}

// Fails the first platform call, then the second, and so on, until a run gets through without
// reaching its fault. If an export makes 12 failable calls, runs 1 to 12 must fail cleanly and run
// 13 must succeed.
TEST(ExportFailure, FailingAnyPlatformCallLeaksNothing) {
  // A text of several flushes, so that allocation, growth and locks repeat.
  StyleTableBuilder b;
  // 150 names of 60 letters are 9000 characters of selectors alone. The letters repeat after 26
  // styles, so the table also contains duplicate names, which the export accepts.
  for (int i = 0; i < 150; ++i) b.style(italicStyle(std::u16string(60, u'a' + i % 26)));
  const StyleTable t = b.build();
  for (bool fileMode : {false, true}) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(testing::Message() << (fileMode ? "file" : "memory") << " call " << nth);
      GlobalBlock input = GlobalBlock::fromBytes(t.bytes);
      TempFile file;
      HGLOBAL result = kUntouchedHandle;
      DWORD length = kUntouchedLength;
      const long live = winapiLiveBlocks();
      // Resetting after the setup keeps the calls that built the input block out of the count, so
      // that nth refers to calls made by the export.
      winapiResetFaults();
      winapiFailNth(WINAPI_FAULT_ANY, nth);
      const uint16_t status = ZV_Export(
          input.get(), fileMode ? file.handle() : INVALID_HANDLE_VALUE, &result, nullptr, &length);
      const long calls = winapiFailableCalls();
      winapiResetFaults();
      if (status == 0) {
        // Past the last failable call.
        EXPECT_LT(calls, nth);
        // Only memory mode hands over a block that the caller must free.
        if (!fileMode) GlobalFree(result);
        break;
      }
      // Which status appears depends on the call that failed: 1 for locking the input, 3 for
      // output memory, 5 for the file.
      EXPECT_TRUE(status == 1 || status == 3 || status == 5) << "status " << status;
      EXPECT_EQ(result, kUntouchedHandle);
      EXPECT_EQ(length, kUntouchedLength);
      EXPECT_EQ(winapiLiveBlocks(), live);
      // The loop has no bound of its own; this stops it if the export never succeeds.
      ASSERT_LT(nth, 100);
    }
  }
}
#endif

}  // namespace
}  // namespace cssfilter::test
