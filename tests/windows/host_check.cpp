// A host's view of cssfilter.dll: load it by name, find the three exports by
// their plain names and call them through their __stdcall signatures, with
// 32-bit arguments. Prints one line per failed check; exits 0 when all pass.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/style_table_builder.h"
#include "tests/windows/filter_dll.h"

namespace {

using cssfilter::test::blockOf;
using cssfilter::test::ExportFn;
using cssfilter::test::findExport;
using cssfilter::test::ImportFn;
using cssfilter::test::InfoFn;
using cssfilter::test::u32At;

// Raised by check and once by main when an export is missing; main turns any count above zero into
// exit code 1.
int failures = 0;

// A failed check only prints and counts, and the caller runs on. Code that depends on the checked
// condition therefore has to test it again itself, as the pointer tests in checkImport do.
void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

void checkFilterInfo(InfoFn getFilterInfo) {
  // Eight bytes longer than the 56 the call may fill, and all zero, so a nonzero byte written just
  // past the end shows up at index 56.
  uint8_t record[64] = {};
  record[0] = 56;
  getFilterInfo(record);
  check(u32At(record, 0) == 56, "GetFilterInfo keeps the size 56");
  check(u32At(record, 4) == 900, "GetFilterInfo's lowest version is 900");
  check(u32At(record, 8) == 1800, "GetFilterInfo's highest version is 1800");
  check(record[56] == 0, "GetFilterInfo writes no more than 56 bytes");
}

void checkImport(ImportFn import) {
  HGLOBAL result = nullptr;
  const char css[] = "p { color: red }\r\nh1 { font-weight: bold }\r\n";
  check(import(1, 2, css, &result, 5, 6) == 0, "ZV_Import of two rules returns 0");
  check(result != nullptr, "ZV_Import hands back a block");
  if (result) {
    const SIZE_T size = GlobalSize(result);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(result));
    check(bytes != nullptr && size >= 12, "the import's block holds its header");
    if (bytes && size >= 12) {
      // GlobalSize may report more than was asked for, since the allocation can be rounded up. The
      // header's total therefore has to fit within the size, not equal it.
      check(u32At(bytes, 0) >= 12 && u32At(bytes, 0) <= size,
            "the header's total size fits the block");
      check(u32At(bytes, 4) == 12, "the records start at 12");
      check(u32At(bytes, 8) == 2, "the block holds two records");
    }
    GlobalUnlock(result);
    GlobalFree(result);
  }
  HGLOBAL untouched = nullptr;
  check(import(0, 0, "", &untouched, 0, 0) == 1, "ZV_Import of an empty text returns 1");
  check(untouched == nullptr, "a failed import hands back nothing");
}

void checkExport(ExportFn exportTable) {
  std::vector<uint8_t> options(410, 0);

  // A header-only block fails the header check.
  std::vector<uint8_t> header(14, 0);
  // The low byte goes first: 1000 is 0x03E8, so the block starts E8 03.
  header[0] = 1000 & 0xFF;
  header[1] = 1000 >> 8;
  HGLOBAL input = blockOf(header);
  HGLOBAL result = nullptr;
  // A marker that shows whether the call wrote the length: it must survive the failed export below
  // and be replaced by the successful one.
  DWORD length = 0xDEADBEEF;
  check(exportTable(input, INVALID_HANDLE_VALUE, &result, options.data(), &length) == 1,
        "ZV_Export of a 14-byte block returns 1");
  check(result == nullptr && length == 0xDEADBEEF, "a failed export hands back nothing");
  GlobalFree(input);

  // One italic character style becomes one rule in a new block.
  cssfilter::test::StyleSpec style = cssfilter::test::StyleSpec::character(u"Emphasis");
  style.record().setCharFlags(cssfilter::CharAttributeFlags::Italic);
  style.record().setItalic(1);
  input = blockOf(cssfilter::test::StyleTableBuilder().style(style).build().bytes);
  check(exportTable(input, INVALID_HANDLE_VALUE, &result, options.data(), &length) == 0,
        "ZV_Export of one style returns 0");
  const std::string expected = "Emphasis {\r\n\tfont-style: italic;\r\n}\r\n";
  // The length leaves out any terminating zero: 12 bytes for the opening line, 22 for the
  // declaration and 3 for the closing brace make 37.
  check(length == expected.size(), "ZV_Export reports the text's length");
  if (result) {
    const char* text = static_cast<const char*>(GlobalLock(result));
    // The size has to exceed the text by at least one byte. Testing it first also keeps the string
    // from being built out of a block that is too short.
    check(text != nullptr && GlobalSize(result) > expected.size() &&
              std::string(text, expected.size()) == expected,
          "ZV_Export's block holds the rule");
    GlobalUnlock(result);
    GlobalFree(result);
  } else {
    check(false, "ZV_Export hands back a block");
  }
  // The input block stays the host's after a successful export as well as a failed one, so it is
  // freed here.
  GlobalFree(input);
}

}  // namespace

int main() {
  HMODULE module = LoadLibraryA("cssfilter.dll");
  if (!module) {
    std::printf("FAILED: LoadLibraryA(\"cssfilter.dll\"), error %lu\n", GetLastError());
    return 1;
  }
  auto getFilterInfo = findExport<InfoFn>(module, "GetFilterInfo");
  auto import = findExport<ImportFn>(module, "ZV_Import");
  auto exportTable = findExport<ExportFn>(module, "ZV_Export");
  if (getFilterInfo && import && exportTable) {
    checkFilterInfo(getFilterInfo);
    checkImport(import);
    checkExport(exportTable);
  } else {
    // findExport has already printed the missing name, so this only counts the failure.
    ++failures;
  }
  // The three function pointers lead into the DLL, so it is released only after the last call
  // through them.
  FreeLibrary(module);
  std::printf("host check: %s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
