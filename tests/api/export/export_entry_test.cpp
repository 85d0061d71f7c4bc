// ZV_Export's header checks and its two output modes.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "tests/api/export/export_harness.h"

namespace cssfilter::test {
namespace {

using L = StyleTableLayout;

// The Italic flag and the italic value are both set, which gives the style exactly one declaration
// in the output. Tests compare the export of this table with kOneStyleText.
StyleTable oneStyleTable() {
  StyleSpec s = StyleSpec::character(u"Emphasis");
  s.record().setCharFlags(CharAttributeFlags::Italic);
  s.record().setItalic(1);
  return tableOf({s});
}

// Spelled out: "Emphasis {", CR LF TAB, "font-style: italic;", CR LF, "}", CR LF. That is 10 + 3 +
// 19 + 2 + 1 + 2 = 37 bytes, with no terminating zero counted.
const std::string kOneStyleText = cssRule("Emphasis", {"font-style: italic"});

// Both outputs start with marker values, so the checks can tell "not written" from "written with
// null or 0". A refused input must leave them alone.
TEST(ExportEntry, NullBlockHandleIsBadInput) {
  HGLOBAL result = kUntouchedHandle;
  DWORD length = kUntouchedLength;
  EXPECT_EQ(ZV_Export(nullptr, INVALID_HANDLE_VALUE, &result, nullptr, &length), 1);
  EXPECT_EQ(result, kUntouchedHandle);
  EXPECT_EQ(length, kUntouchedLength);
}

// Versions 900 to 1800 are accepted; a lower one is bad input (1), a higher one has its own status
// (10). The rows that combine a too-high version with a zero count or a bad offset expect 10,
// which pins the order: the version is judged before the named-entry fields.
TEST(ExportEntry, HeaderChecks) {
  struct Case {
    const char* what;
    uint16_t version;
    uint16_t namedCount;
    uint32_t namedOffset;
    uint16_t expected;
  };
  const Case cases[] = {
      {"version 899", 899, 1, 14, 1},
      {"version 900", 900, 1, 14, 0},
      {"version 1800", 1800, 1, 14, 0},
      {"version 1801", 1801, 1, 14, 10},
      {"version 1801 without named entries", 1801, 0, 14, 10},
      {"version 65535 with a bad offset", 65535, 1, 3, 10},
      {"no named entries", 1000, 0, 14, 1},
      {"named-entry offset 13", 1000, 1, 13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StyleTable t = oneStyleTable();
    // Every row overwrites all three fields, so the row alone decides the outcome; the rest of the
    // table stays as built and exports normally when the header is accepted.
    t.setU16(L::kVersion, c.version);
    t.setU16(L::kNamedEntryCount, c.namedCount);
    t.setU32(L::kNamedEntryOffset, c.namedOffset);
    MemoryExport r = exportToMemory(t);
    EXPECT_EQ(r.status, c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(r.text(), kOneStyleText);
    } else {
      EXPECT_FALSE(r.handedOut);
      EXPECT_EQ(r.length, kUntouchedLength);
    }
  }
}

// The smallest block that gets past the size check has 15 bytes; 14 bytes and an empty block are
// refused with 1.
TEST(ExportEntry, BlockSizeLimits) {
  std::vector<uint8_t> header = oneStyleTable().bytes;
  header.resize(14);
  EXPECT_EQ(exportToMemory(header).status, 1);
  // 15 bytes pass the size check: the version check is reached.
  header.resize(15);
  // The version is the first field of the block. Setting it to 1801 makes a passed size check
  // visible: the status becomes 10, where a refused size would give 1.
  writeU16(header.data(), 1801);
  EXPECT_EQ(exportToMemory(header).status, 10);
  EXPECT_EQ(exportToMemory(std::vector<uint8_t>{}).status, 1);
}

#ifndef _WIN32  // fault injection: the stand-in layer only
// A handle that cannot be locked is reported like a null handle, with status 1. The live count is
// taken after the input block exists, so equal counts mean that the export itself left nothing
// behind.
TEST(ExportEntry, InputLockFailureIsBadInput) {
  GlobalBlock input = GlobalBlock::fromBytes(oneStyleTable().bytes);
  HGLOBAL result = kUntouchedHandle;
  const long live = winapiLiveBlocks();
  winapiFailNth(WINAPI_FAULT_GLOBAL_LOCK, 1);
  EXPECT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, nullptr, nullptr), 1);
  // Disarmed before the checks, so that no fault stays armed for later calls in this or another
  // test.
  winapiResetFaults();
  EXPECT_EQ(result, kUntouchedHandle);
  EXPECT_EQ(winapiLiveBlocks(), live);
}
#endif

// The zero byte is checked inside text(), which requires the block to end in 0 and to be one byte
// longer than the length. Here the length is 37 and the block has 38 bytes.
TEST(ExportEntry, MemoryModeHandsOverTextWithOneZeroByte) {
  MemoryExport r = exportToMemory(oneStyleTable());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.text(), kOneStyleText);
  EXPECT_EQ(r.length, kOneStyleText.size());
}

// Success without text still hands over a block, holding only the terminator, and the length
// excludes that byte. Since a named-entry count of 0 is refused, the builder must supply a named
// entry even when no style is added.
TEST(ExportEntry, EmptyTableGivesAOneByteBlock) {
  MemoryExport r = exportToMemory(StyleTableBuilder().build());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.block, std::vector<uint8_t>{0});
  EXPECT_EQ(r.length, 0u);
}

// In memory mode the result pointer is the only way to hand over the block, so a null or
// unwritable one fails the export with 5. The length pointer is usable here and must still not be
// written.
TEST(ExportEntry, MemoryModeWithoutUsableResultPointerIsWriteError) {
  GlobalBlock input = GlobalBlock::fromBytes(oneStyleTable().bytes);
  ReadOnlyPage page;
#ifndef _WIN32  // only the stand-in layer counts live blocks
  const long live = winapiLiveBlocks();
#endif
  DWORD length = kUntouchedLength;
  EXPECT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, nullptr, nullptr, &length), 5);
  EXPECT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, page.as<HGLOBAL>(), nullptr, &length), 5);
  EXPECT_EQ(length, kUntouchedLength);
#ifndef _WIN32
  EXPECT_EQ(winapiLiveBlocks(), live);  // nothing allocated
#endif
}

// Unlike the result pointer, the length pointer is optional: null or unwritable, the export
// succeeds and hands over the full text.
TEST(ExportEntry, UnusableLengthPointerIsSkipped) {
  GlobalBlock input = GlobalBlock::fromBytes(oneStyleTable().bytes);
  ReadOnlyPage page;
  for (DWORD* lengthOut : {static_cast<DWORD*>(nullptr), page.as<DWORD>()}) {
    HGLOBAL result = kUntouchedHandle;
    ASSERT_EQ(ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, nullptr, lengthOut), 0);
    GlobalBlock owned(result);
    std::vector<uint8_t> bytes = owned.bytes();
    // Without a length to compare against, the text is taken as everything before the block's last
    // byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), kOneStyleText);
  }
}

// The file position marks where output begins: the 10 bytes of "KEEP-THIS|" survive and everything
// after them is replaced. The reported length counts only the 37 bytes written, not the kept
// prefix, and no zero byte follows the text in the file.
TEST(ExportEntry, FileModeTruncatesAtTheCurrentPosition) {
  TempFile file;
  file.write("KEEP-THIS|old text that goes away");
  file.seek(10);
  ReadOnlyPage page;
  // File mode never looks at resultOut: null and unwritable both pass.
  for (HGLOBAL* resultOut : {static_cast<HGLOBAL*>(nullptr), page.as<HGLOBAL>()}) {
    // The previous pass left the position behind its text and the file at 47 bytes, so each pass
    // must return to 10 to replace that text instead of appending to it.
    file.seek(10);
    FileExport r = exportToFile(oneStyleTable().bytes, file.handle(), resultOut);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(file.contents(), "KEEP-THIS|" + kOneStyleText);
    EXPECT_EQ(r.length, kOneStyleText.size());
  }
}

// Truncation does not depend on there being text to write: from position 4, "0123456789" becomes
// "0123" and the length is 0.
TEST(ExportEntry, FileModeWithEmptyTableOnlyTruncates) {
  TempFile file;
  file.write("0123456789");
  file.seek(4);
  FileExport r = exportToFile(StyleTableBuilder().build().bytes, file.handle());
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.length, 0u);
  EXPECT_EQ(file.contents(), "0123");
}

// The export gets a second, read-only handle of the same file, so neither truncating nor writing
// can succeed and the old contents must survive in full.
TEST(ExportEntry, ReadOnlyFileHandleIsWriteError) {
  TempFile file;
  file.write("unchanged");
  ReadOnlyFile readOnly(file.path());
  FileExport r = exportToFile(oneStyleTable().bytes, readOnly.handle());
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.length, kUntouchedLength);
  EXPECT_EQ(file.contents(), "unchanged");
}

#ifndef _WIN32  // fault injection, /dev/full and pipes: the stand-in layer only
// Each step of file output is made to fail in turn, and a short write counts as a failure too. All
// give 5 and leave the length unwritten.
TEST(ExportEntry, FileFailuresAreWriteErrors) {
  struct Case {
    const char* what;
    int site;  // -1: a short write instead
  };
  const Case cases[] = {
      {"truncation fails", WINAPI_FAULT_SET_END_OF_FILE},
      {"write fails", WINAPI_FAULT_WRITE_FILE},
      {"write is short", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFile file;
    GlobalBlock input = GlobalBlock::fromBytes(oneStyleTable().bytes);
    if (c.site >= 0) {
      winapiFailNth(c.site, 1);
    } else {
      winapiShortWriteNth(1, 3);
    }
    DWORD length = kUntouchedLength;
    // The null result pointer is ignored in file mode, so a 5 here comes from the file operation
    // and not from the pointer.
    EXPECT_EQ(ZV_Export(input.get(), file.handle(), nullptr, nullptr, &length), 5);
    winapiResetFaults();
    EXPECT_EQ(length, kUntouchedLength);
  }
}

// The Linux device /dev/full opens normally but refuses written data as if the disk were full, so
// this failure comes from the kernel and not from an armed fault.
TEST(ExportEntry, DevFullIsWriteError) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  FileExport r = exportToFile(oneStyleTable().bytes, reinterpret_cast<HANDLE>(intptr_t{fd}));
  ::close(fd);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.length, kUntouchedLength);
}

// The descriptor passed in is still open; it is the pipe's read end that is closed. Writing to
// such a pipe raises SIGPIPE, which ends the process by default, so the status check is reached
// only if the failed truncation stops the export or the signal is held back.
TEST(ExportEntry, ClosedFileIsWriteError) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);  // a pipe without reader cannot be truncated or written
  FileExport r = exportToFile(oneStyleTable().bytes, reinterpret_cast<HANDLE>(intptr_t{fds[1]}));
  ::close(fds[1]);
  EXPECT_EQ(r.status, 5);
}
#endif

}  // namespace
}  // namespace cssfilter::test
