#pragma once

#include <string>
#include <vector>

#include "model/declaration.h"
#include "model/selector.h"
#include "model/stylesheet.h"
#include "tests/parser/fixture_cases.h"

namespace cssfilter::testing {

// "name: value; name: value" (the property's name, the stored value).
std::string dumpDeclarations(const DeclarationList& list);

// One selector as its class letter and its text in brackets: S[h1], W[*],
// D[p.note], H[#main].
std::string dumpSelector(const Selector& selector);

// One line per rule: "S[h1] S[h2] {color: red; font-size: 12pt}".
std::vector<std::string> dumpSheet(const Stylesheet& sheet);

// Parses `css` into a new sheet: "(refused)" when the parser returns -1,
// else the lines of dumpSheet.
std::vector<std::string> parseAndDump(const std::string& css);

}  // namespace cssfilter::testing
