#include "model/rule.h"

#include <utility>

#include "model/factory.h"

namespace cssfilter {

Rule::Rule() = default;

Rule::Rule(SelectorList* selectorList, DeclarationList* declarationList) {
  if (selectorList == nullptr || declarationList == nullptr) return;
  // Taking the lists' storage moves every element at once, in order, and
  // cannot fail; the caller's list objects are left empty.
  selectors.swap(*selectorList);
  declarations.swap(*declarationList);
}

Rule::~Rule() {
  while (!declarations.empty()) declarations.pop_back();
  while (!selectors.empty()) selectors.pop_back();
}

bool Rule::matches(const Selector* query) const {
  if (query == nullptr) return false;
  for (const auto& selector : selectors) {
    if (selector && selector->matches(query)) return true;
  }
  return false;
}

void Rule::appendSelector(std::unique_ptr<Selector> selector) {
  if (selector) selectors.push_back(std::move(selector));
}

void Rule::appendDeclaration(std::unique_ptr<Declaration> declaration) {
  if (declaration) declarations.push_back(std::move(declaration));
}

void Rule::appendDeclaration(int16_t propertyId, const char* value) {
  if (propertyId == 0 || value == nullptr) return;
  appendDeclaration(CssFactory::makeDeclaration(propertyId, value));
}

}  // namespace cssfilter
