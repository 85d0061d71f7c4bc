#include "model/stylesheet.h"

#include <utility>

#include "model/factory.h"

namespace cssfilter {

std::string ResolvedStyle::getValue(int16_t propertyId) const {
  const auto found = values.find(propertyId);
  return found == values.end() ? std::string() : found->second;
}

std::unique_ptr<Declaration> ResolvedStyle::getDeclaration(int16_t propertyId) const {
  // Made with id 0 and then given the stored pair, so that the stored text
  // is not unquoted again and the object stays a plain Declaration.
  std::unique_ptr<Declaration> declaration = CssFactory::makeDeclaration(0, "");
  const auto found = values.find(propertyId);
  if (found != values.end()) declaration->set(DeclarationPair(found->first, found->second));
  return declaration;
}

StylesheetItem::~StylesheetItem() = default;

Stylesheet::Stylesheet() = default;

Stylesheet::~Stylesheet() {
  while (!rules.empty()) rules.pop_back();
  while (!ownedItems.empty()) ownedItems.pop_back();
  clearStyleCache();
}

void Stylesheet::addRule(std::unique_ptr<Rule> rule) {
  if (rule) rules.push_back(std::move(rule));
}

void Stylesheet::addOwnedItem(std::unique_ptr<StylesheetItem> item) {
  if (item) ownedItems.push_back(std::move(item));
}

void Stylesheet::addBorrowedItem(StylesheetItem* item) {
  if (item) borrowedItems.push_back(item);
}

const ResolvedStyle* Stylesheet::getStyle(const char* name) {
  std::string key(name ? name : "");
  const auto cached = styleCache.find(key);
  if (cached != styleCache.end()) return cached->second.get();

  auto style = std::make_unique<ResolvedStyle>();
  style->name = key;
  const std::unique_ptr<SimpleSelector> query = CssFactory::makeSimpleSelector(key.c_str());
  for (const auto& rule : rules) {
    if (!rule->matches(query.get())) continue;
    for (const auto& declaration : rule->declarations) {
      if (!declaration) continue;
      DeclarationPair pair = declaration->get();
      style->values[pair.first] = std::move(pair.second);
    }
  }
  // Cached only once the merge is complete.
  const ResolvedStyle* result = style.get();
  styleCache.emplace(std::move(key), std::move(style));
  return result;
}

std::vector<const Declaration*> Stylesheet::getDeclarations(const char* name) const {
  std::vector<const Declaration*> found;
  const std::unique_ptr<SimpleSelector> query = CssFactory::makeSimpleSelector(name);
  for (const auto& rule : rules) {
    if (!rule->matches(query.get())) continue;
    for (const auto& declaration : rule->declarations) {
      if (declaration) found.push_back(declaration.get());
    }
  }
  return found;
}

void Stylesheet::clearStyleCache() {
  while (!styleCache.empty()) styleCache.erase(styleCache.begin());
}

}  // namespace cssfilter
