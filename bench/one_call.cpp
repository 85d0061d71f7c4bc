// One call of the parser, the import or the export on a generated input, for
// counting its instructions: `one_call parse|import|export RULES`. The input
// is made before the call and the result freed after it, so that a counter
// limited to parseStylesheet, ZV_Import or ZV_Export sees the call alone.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "export/exporter.h"
#include "import/importer.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "platform/win.h"

namespace {

int parseOnce(const std::string& text) {
  auto sheet = std::make_unique<cssfilter::Stylesheet>();
  const int status = cssfilter::parseStylesheet(text.c_str(), sheet.get());
  std::printf("parse: %d, %zu rules\n", status, sheet->rules.size());
  return status;
}

int importOnce(const std::string& text) {
  HGLOBAL result = nullptr;
  const uint16_t status = ZV_Import(0, 0, text.c_str(), &result, 0, 0);
  std::printf("import: status %u, %lu bytes\n", status,
              result ? static_cast<unsigned long>(GlobalSize(result)) : 0ul);
  if (result) GlobalFree(result);
  return status;
}

int exportOnce(const std::vector<uint8_t>& table) {
  HGLOBAL input = GlobalAlloc(GMEM_MOVEABLE, table.size());
  std::memcpy(GlobalLock(input), table.data(), table.size());
  GlobalUnlock(input);
  std::vector<uint8_t> options(cssfilter::CssExporter::kOptionsSize, 0);
  HGLOBAL result = nullptr;
  DWORD length = 0;
  const uint16_t status = ZV_Export(input, INVALID_HANDLE_VALUE, &result, options.data(), &length);
  std::printf("export: status %u, %lu bytes of CSS\n", status, static_cast<unsigned long>(length));
  if (result) GlobalFree(result);
  GlobalFree(input);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: one_call parse|import|export RULES\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::size_t rules = std::strtoul(argv[2], nullptr, 10);
  if (what == "export") return exportOnce(cssfilter::bench::generateStyleTable(rules));
  const std::string text = cssfilter::bench::generateStylesheet(rules);
  if (what == "parse") return parseOnce(text);
  if (what == "import") return importOnce(text);
  std::fprintf(stderr, "one_call: %s is not parse, import or export\n", what.c_str());
  return 2;
}
