// libFuzzer target: the input bytes as CSS text through ZV_Import, as ANSI
// text and behind each UTF-16 byte-order mark.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string finding = cssfilter::fuzz::checkImport(data, size);
  if (!finding.empty()) {
    std::fprintf(stderr, "import_fuzzer: %s\n", finding.c_str());
    std::abort();
  }
  return 0;
}
