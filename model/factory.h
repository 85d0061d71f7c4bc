// The one place where selectors, declarations, their lists and rules are
// made. Everything is made in the arena given, with copies of the texts it
// is given, and lives as long as that arena.
#pragma once

#include <cstdint>
#include <string_view>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/rule.h"
#include "model/selector.h"

namespace cssfilter {

class CssFactory {
 public:
  static CssFactory& instance();

  // Element `name`, "" for null.
  static SimpleSelector* makeSimpleSelector(Arena& arena, const char* name);
  // Element `a` followed by `b`, a null argument taken as "".
  static SimpleSelector* makeSimpleSelector(Arena& arena, const char* a, const char* b);
  // The same from the bytes of a view.
  static SimpleSelector* makeSimpleSelector(Arena& arena, std::string_view name);
  WildcardSelector* makeWildcardSelector(Arena& arena);
  // Both arguments non-null.
  DotSelector* makeDotSelector(Arena& arena, const char* element, const char* className);
  HashSelector* makeHashSelector(Arena& arena, const char* element, const char* idName);
  DotSelector* makeDotSelector(Arena& arena, std::string_view element, std::string_view className);
  HashSelector* makeHashSelector(Arena& arena, std::string_view element, std::string_view idName);
  // From the whole text and the place of its '.' or '#' (the parser's
  // pieces, which hold the composed text already).
  DotSelector* makeDotSelectorOfText(Arena& arena, std::string_view text, std::size_t mark);
  HashSelector* makeHashSelectorOfText(Arena& arena, std::string_view text, std::size_t mark);
  // Null when either argument is null (then both stay with the caller);
  // otherwise the new selector takes over the elements of `chain` and `last`.
  ContextualSelector* makeContextualSelector(Arena& arena, SelectorList* chain, Selector* last);

  // Null for a null value. Removes one pair of enclosing quotes from the
  // value; makes a ColorDecl for ids 2 and 32, a DisplayDecl for 38.
  static Declaration* makeDeclaration(Arena& arena, int16_t propertyId, const char* value);
  // The same for the bytes of a view (up to a NUL byte, as the text form
  // would end there).
  static Declaration* makeDeclaration(Arena& arena, int16_t propertyId, std::string_view value);
  // The same for a view that holds no NUL byte (as the parser's values, which
  // keep no control byte): there is no end to look for.
  static Declaration* makeDeclarationNoNul(Arena& arena, int16_t propertyId,
                                           std::string_view value);

  SelectorList* newSelectorList(Arena& arena);
  DeclarationList* newDeclarationList(Arena& arena);

  // With both lists: the rule takes over their elements and the list
  // objects are done with. With either null: an empty rule, and both
  // arguments stay the caller's.
  Rule* makeRule(Arena& arena, SelectorList* selectors, DeclarationList* declarations);
  Rule* makeRule(Arena& arena);
  // The rule takes over the elements of both lists, in order; the list
  // objects stay the caller's, empty, with their storage.
  Rule* makeRule(Arena& arena, SelectorList& selectors, DeclarationList& declarations);

  CssFactory(const CssFactory&) = delete;
  CssFactory& operator=(const CssFactory&) = delete;

 private:
  constexpr CssFactory() = default;
};

}  // namespace cssfilter
