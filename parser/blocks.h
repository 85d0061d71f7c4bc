#pragma once

#include <string>
#include <string_view>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

// Control bytes in the texts below count as absent: a text reads as it
// would with them taken away first (the scanner leaves them in).

// Splits a selector text at its commas into tidied selectors, made in
// `arena` with the list; null for an empty text. Every non-empty piece gives
// a selector.
SelectorList* parseSelectorGroup(Arena& arena, std::string_view text);
// The same into `list` (and its arena), which is emptied first; false for an
// empty text.
bool parseSelectorGroup(std::string_view text, SelectorList& list);

// Trims the piece, folds runs of white space to their first character and
// removes the white space around '>' and '+'. Pieces of fewer than two bytes
// stay as they are.
void normalizeSelector(std::string& piece);

// Makes the selector of one tidied piece: "*" a wildcard, a piece with a '.'
// a class selector, with a '#' an id selector, anything else a simple one.
Selector* selectorFromText(Arena& arena, std::string_view text);

// Cuts a block text into name/value pairs, filters their bytes and hands each
// pair to addDeclarations, into a new list in `arena`; null for an empty text.
DeclarationList* parseDeclarationBlock(Arena& arena, std::string_view text);
// The same into `list` (and its arena), which is emptied first; false for an
// empty text.
bool parseDeclarationBlock(std::string_view text, DeclarationList& list);

}  // namespace cssfilter
