// libFuzzer target: the input bytes as a host style table block through
// ZV_Export, in memory mode and in file mode.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const cssfilter::fuzz::ScratchFile file;
  if (!file.ok()) std::abort();
  const std::string finding = cssfilter::fuzz::checkExport(data, size, file);
  if (!finding.empty()) {
    std::fprintf(stderr, "export_fuzzer: %s\n", finding.c_str());
    std::abort();
  }
  return 0;
}
