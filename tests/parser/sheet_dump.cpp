/*
 * Renders parsed stylesheets as short strings that a test can compare with literals. parseAndDump
 * fills a fresh sheet through the parser, then dumpSheet joins the pieces that dumpSelector and
 * dumpDeclarations return. No state outlives a call.
 */
#include "tests/parser/sheet_dump.h"

#include "model/properties.h"
#include "parser/parser.h"

namespace cssfilter::testing {

std::string dumpDeclarations(const DeclarationList& list) {
  std::string out;
  for (const auto& declaration : list) {
    if (!out.empty()) out += "; ";
    const char* name = propertyName(declaration->id());
    // A null name falls back to the number, so an unnamed id 200 prints as ?200.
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
    // A refusal that still left rules gets a text of its own, so a test expecting plain
    // "(refused)" fails.
    if (!sheet.rules.empty()) return {"(refused, yet rules were added)"};
    return {"(refused)"};
  }
  return dumpSheet(sheet);
}

}  // namespace cssfilter::testing
