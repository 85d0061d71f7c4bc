// Replays the fuzzers' corpora (seeds and the inputs of every fault the
// fuzzers found) through the same checks as the fuzz targets, so that each
// stays mended in every build.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"

namespace cssfilter::fuzz {
namespace {

std::vector<std::filesystem::path> corpusFiles(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(CSSFILTER_SOURCE_DIR) / "fuzz/corpus" / name;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CorpusTest, ImportInputsKeepEveryPromise) {
  const auto files = corpusFiles("import");
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) {
    const std::vector<uint8_t> bytes = readBytes(path);
    EXPECT_EQ(checkImport(bytes.data(), bytes.size()), "") << path.filename();
  }
}

TEST(CorpusTest, ExportInputsKeepEveryPromise) {
  const auto files = corpusFiles("export");
  ASSERT_FALSE(files.empty());
  const ScratchFile file;
  ASSERT_TRUE(file.ok());
  for (const auto& path : files) {
    const std::vector<uint8_t> bytes = readBytes(path);
    EXPECT_EQ(checkExport(bytes.data(), bytes.size(), file), "") << path.filename();
  }
}

}  // namespace
}  // namespace cssfilter::fuzz
