#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

// Control bytes in the texts below count as absent: a text reads as it
// would with them taken away first (the scanner leaves them in).

// Splits a selector text at its commas into tidied selectors; null for an
// empty text. Every non-empty piece gives a selector.
std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view text);
// The same into `list`, which is emptied first; false for an empty text.
bool parseSelectorGroup(std::string_view text, SelectorList& list);

// Trims the piece, folds runs of white space to their first character and
// removes the white space around '>' and '+'. Pieces of fewer than two bytes
// stay as they are.
void normalizeSelector(std::string& piece);

// Makes the selector of one tidied piece: "*" a wildcard, a piece with a '.'
// a class selector, with a '#' an id selector, anything else a simple one.
std::unique_ptr<Selector> selectorFromText(std::string_view text);

// Cuts a block text into name/value pairs, filters their bytes and hands each
// pair to addDeclarations; null for an empty text.
std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view text);
// The same into `list`, which is emptied first; false for an empty text.
bool parseDeclarationBlock(std::string_view text, DeclarationList& list);

}  // namespace cssfilter
