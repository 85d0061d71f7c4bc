#include "tests/parser/sheet_dump.h"

#include <fstream>
#include <stdexcept>

#include "model/properties.h"
#include "parser/parser.h"

namespace cssfilter::testing {

std::string dumpDeclarations(const DeclarationList& list) {
  std::string out;
  for (const auto& declaration : list) {
    if (!out.empty()) out += "; ";
    const char* name = propertyName(declaration->id());
    out += name ? name : "?" + std::to_string(declaration->id());
    out += ": ";
    out += declaration->value();
  }
  return out;
}

std::string dumpSelector(const Selector& selector) {
  const char* letter = "?";
  switch (static_cast<SelectorType>(selector.type())) {
    case SelectorType::Simple: letter = "S"; break;
    case SelectorType::Wildcard: letter = "W"; break;
    case SelectorType::Dot: letter = "D"; break;
    case SelectorType::Hash: letter = "H"; break;
    default: break;
  }
  std::string out = letter;
  out += "[";
  out += selector.text();
  out += "]";
  return out;
}

std::vector<std::string> dumpSheet(const Stylesheet& sheet) {
  std::vector<std::string> lines;
  for (const auto& rule : sheet.rules) {
    std::string line;
    for (const auto& selector : rule->selectors) line += dumpSelector(*selector) + " ";
    line += "{" + dumpDeclarations(rule->declarations) + "}";
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> parseAndDump(const std::string& css) {
  Stylesheet sheet;
  if (parseStylesheet(css.c_str(), &sheet) != 0) {
    if (!sheet.rules.empty()) return {"(refused, yet rules were added)"};
    return {"(refused)"};
  }
  return dumpSheet(sheet);
}

namespace {

std::string decodeEscapes(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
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
