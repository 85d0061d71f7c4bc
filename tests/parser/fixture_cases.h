// The reader of the parser's fixture cases, on the standard library alone, so
// that the dumper of the comparison reads the same sheets as the tests.
#pragma once

#include <string>
#include <vector>

namespace cssfilter::testing {

// A case of the fixture format:
//   === name
//   CSS lines (joined with line feeds; \xHH stands for the byte HH)
//   ---
//   expected lines of parseAndDump (none for a sheet without rules)
struct FixtureCase {
  std::string name;
  std::string css;
  std::vector<std::string> expected;
};

std::vector<FixtureCase> loadFixtureCases(const std::string& path);

}  // namespace cssfilter::testing
