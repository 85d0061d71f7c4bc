/*
 * Fills a rule's selector and declaration lists, either by taking over two finished lists or by
 * appending one element at a time, and matches a query against the selectors in order.
 */
#include "model/rule.h"

#include "model/factory.h"

namespace cssfilter {

Rule::Rule(Arena& arena, SelectorList* selectorList, DeclarationList* declarationList)
    : selectors(arena), declarations(arena) {
  if (selectorList == nullptr || declarationList == nullptr) return;
  // Storage of their exact size: the caller's lists keep theirs, to be
  // filled again for the next rule.
  selectors.takeElements(*selectorList);
  declarations.takeElements(*declarationList);
}

bool Rule::matches(const Selector* query) const {
  if (query == nullptr) return false;
  for (const Selector* selector : selectors) {
    if (selector && selector->matches(query)) return true;
  }
  return false;
}

void Rule::appendSelector(Selector* selector) {
  // Null pointers are dropped, so the list gains no empty entry.
  if (selector) selectors.push_back(selector);
}

void Rule::appendDeclaration(Declaration* declaration) {
  if (declaration) declarations.push_back(declaration);
}

void Rule::appendDeclaration(int16_t propertyId, const char* value) {
  if (propertyId == 0 || value == nullptr) return;
  // The declaration is made in the arena of the list that will hold it, so the two share a
  // lifetime.
  appendDeclaration(CssFactory::makeDeclaration(declarations.arena(), propertyId, value));
}

}  // namespace cssfilter
