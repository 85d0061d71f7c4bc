// Fixture files: each fixtures/<name>.css imported gives the listing in
// fixtures/<name>.expected (see dumpResult for its form).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/api/import/import_support.h"

namespace cssfilter::test {
namespace {

// Makes one test for each style sheet in a source-tree directory: the names are gathered when the
// suite is instantiated, and each test reads, imports and compares its own pair of files.
// CSSFILTER_SOURCE_DIR is compiled in, so that tree must be present when the tests run.
const std::filesystem::path kFixtureDir =
    std::filesystem::path(CSSFILTER_SOURCE_DIR) / "tests/api/import/fixtures";

// Binary mode keeps line ends byte for byte. A file that cannot be opened gives an empty string,
// not an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> fixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtureDir)) {
    if (entry.path().extension() == ".css") names.push_back(entry.path().stem().string());
  }
  // A directory is iterated in no specified order; sorting keeps the test order stable.
  std::sort(names.begin(), names.end());
  return names;
}

class ImportFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportFixture, GivesTheExpectedRecords) {
  const std::string css = readFile(kFixtureDir / (GetParam() + ".css"));
  const std::string actual = dumpResult(importDecoded(css));
  const std::filesystem::path expectedPath = kFixtureDir / (GetParam() + ".expected");
  // Without this check a missing listing would read as empty text.
  ASSERT_TRUE(std::filesystem::exists(expectedPath)) << "no " << expectedPath << "; got:\n"
                                                     << actual;
  EXPECT_EQ(actual, readFile(expectedPath));
}

INSTANTIATE_TEST_SUITE_P(Files, ImportFixture, ::testing::ValuesIn(fixtureNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, which
                           // limits how a fixture may be named.
                           return info.param;
                         });

}  // namespace
}  // namespace cssfilter::test
