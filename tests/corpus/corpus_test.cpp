// Replays the fuzzers' corpora (seeds and the inputs of every fault the
// fuzzers found) through the same checks as the fuzz targets, so that each
// stays mended in every build.
#include <gtest/gtest.h>

#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tests/support/fuzz_corpus.h"

namespace cssfilter::fuzz {
namespace {

using test::fileBytes;
using test::fuzzCorpusFiles;

TEST(CorpusTest, ImportInputsKeepEveryPromise) {
  const auto files = fuzzCorpusFiles("import");
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    EXPECT_EQ(checkImport(bytes.data(), bytes.size()), "") << path.filename();
  }
}

TEST(CorpusTest, ExportInputsKeepEveryPromise) {
  const auto files = fuzzCorpusFiles("export");
  ASSERT_FALSE(files.empty());
  const ScratchFile file;
  ASSERT_TRUE(file.ok());
  for (const auto& path : files) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    EXPECT_EQ(checkExport(bytes.data(), bytes.size(), file), "") << path.filename();
  }
}

}  // namespace
}  // namespace cssfilter::fuzz
