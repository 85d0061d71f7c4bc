// The committed fuzz corpora (fuzz/corpus/NAME), for the tests that replay
// them. Needs CSSFILTER_SOURCE_DIR, which every test program defines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cssfilter::test {

// The files of the corpus, sorted, so that every run takes them in one order.
inline std::vector<std::filesystem::path> fuzzCorpusFiles(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(CSSFILTER_SOURCE_DIR) / "fuzz/corpus" / name;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cssfilter::test
