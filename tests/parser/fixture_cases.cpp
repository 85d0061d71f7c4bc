/*
 * Reads a text file of named cases into FixtureCase records, one line at a time, with a small
 * state that tells whether a line is CSS or expected output.
 */
#include "tests/parser/fixture_cases.h"

#include <fstream>
#include <stdexcept>

namespace cssfilter::testing {

namespace {

std::string decodeEscapes(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    // Two characters must follow the 'x', else the backslash stays as text. "\x41" becomes 'A',
    // and the 3 added plus the loop's own step pass all four characters.
    if (line[i] == '\\' && i + 3 < line.size() && line[i + 1] == 'x') {
      out.push_back(static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(line[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<FixtureCase> loadFixtureCases(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open fixture " + path);
  std::vector<FixtureCase> cases;
  enum { Outside, InCss, InExpected } where = Outside;
  bool firstCssLine = true;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      cases.push_back({line.substr(4), "", {}});
      where = InCss;
      firstCssLine = true;
    } else if (where == InCss && line == "---") {
      where = InExpected;
    } else if (where == InCss) {
      // Line feeds go between CSS lines, so the text ends without one.
      if (!firstCssLine) cases.back().css.push_back('\n');
      cases.back().css += decodeEscapes(line);
      firstCssLine = false;
    } else if (where == InExpected && !line.empty() && line[0] != '#') {
      cases.back().expected.push_back(decodeEscapes(line));
    }
  }
  return cases;
}

}  // namespace cssfilter::testing
