// Generated inputs of the benchmarks: style sheets of a framework's shape and
// style tables of a host's shape, the same for every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter::bench {

// CSS text of `rules` rules: one to four selectors each (element, class and
// id selectors, names that repeat across rules, names that differ only in
// case or in a digit), three to ten declarations mixing longhands,
// shorthands (font, border, margin, padding, background, list-style),
// colours in every notation, properties the filter does not know, and now
// and then a comment or an at-rule.
std::string generateStylesheet(std::size_t rules, uint32_t seed = 1);

// A host style-table block of `styles` paragraph and character styles; most
// name an earlier style as parent and share part of its attributes.
std::vector<uint8_t> generateStyleTable(std::size_t styles, uint32_t seed = 1);

// A UTF-16LE style sheet behind its byte-order mark, zero unit included,
// that holds `characters` CJK characters: rules with a CJK comment and a CJK
// font name, characters that code page 1252 cannot hold.
std::string generateCjkSheet(std::size_t characters);

// A style table as generateStyleTable makes it, but each style named by
// `nameUnits` CJK units and its number.
std::vector<uint8_t> generateCjkStyleTable(std::size_t styles, std::size_t nameUnits);

}  // namespace cssfilter::bench
