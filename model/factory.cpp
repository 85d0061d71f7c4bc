#include "model/factory.h"

#include <cassert>
#include <string>
#include <utility>

#include "model/text.h"

namespace cssfilter {

namespace {

constexpr int16_t kBackgroundColorId = 2;
constexpr int16_t kColorId = 32;
constexpr int16_t kDisplayId = 38;

const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

CssFactory& CssFactory::instance() {
  static CssFactory factory;
  return factory;
}

std::unique_ptr<SimpleSelector> CssFactory::makeSimpleSelector(const char* name) {
  return std::make_unique<SimpleSelector>(orEmpty(name));
}

std::unique_ptr<SimpleSelector> CssFactory::makeSimpleSelector(const char* a, const char* b) {
  return std::make_unique<SimpleSelector>(std::string(orEmpty(a)) + orEmpty(b));
}

std::unique_ptr<SimpleSelector> CssFactory::makeSimpleSelector(std::string_view name) {
  return std::make_unique<SimpleSelector>(std::string(name));
}

std::unique_ptr<WildcardSelector> CssFactory::makeWildcardSelector() {
  return std::make_unique<WildcardSelector>();
}

std::unique_ptr<DotSelector> CssFactory::makeDotSelector(const char* element,
                                                         const char* className) {
  return std::make_unique<DotSelector>(element, className);
}

std::unique_ptr<HashSelector> CssFactory::makeHashSelector(const char* element,
                                                           const char* idName) {
  return std::make_unique<HashSelector>(element, idName);
}

std::unique_ptr<DotSelector> CssFactory::makeDotSelector(std::string_view element,
                                                         std::string_view className) {
  return std::make_unique<DotSelector>(element, className);
}

std::unique_ptr<HashSelector> CssFactory::makeHashSelector(std::string_view element,
                                                           std::string_view idName) {
  return std::make_unique<HashSelector>(element, idName);
}

std::unique_ptr<ContextualSelector> CssFactory::makeContextualSelector(
    std::unique_ptr<SelectorList>&& chain, std::unique_ptr<Selector>&& last) {
  if (!chain || !last) return nullptr;
  return std::make_unique<ContextualSelector>(std::move(chain), std::move(last));
}

std::unique_ptr<Declaration> CssFactory::makeDeclaration(int16_t propertyId, const char* value) {
  if (value == nullptr) return nullptr;
  return makeDeclaration(propertyId, std::string_view(value));
}

std::unique_ptr<Declaration> CssFactory::makeDeclaration(int16_t propertyId, std::string_view value) {
  return makeDeclarationNoNul(propertyId, value.substr(0, value.find('\0')));
}

std::unique_ptr<Declaration> CssFactory::makeDeclarationNoNul(int16_t propertyId, std::string_view value) {
  assert(value.find('\0') == std::string_view::npos);
  const std::string_view text = unquoted(value);
  switch (propertyId) {
    case kBackgroundColorId:
    case kColorId:
      return std::make_unique<ColorDecl>(propertyId, text);
    case kDisplayId:
      return std::make_unique<DisplayDecl>(propertyId, text);
    default:
      return std::make_unique<Declaration>(propertyId, text);
  }
}

std::unique_ptr<SelectorList> CssFactory::newSelectorList() {
  return std::make_unique<SelectorList>();
}

std::unique_ptr<DeclarationList> CssFactory::newDeclarationList() {
  return std::make_unique<DeclarationList>();
}

std::unique_ptr<Rule> CssFactory::makeRule(std::unique_ptr<SelectorList>&& selectors,
                                           std::unique_ptr<DeclarationList>&& declarations) {
  if (!selectors || !declarations) return std::make_unique<Rule>();
  // Take both lists at once: should making the rule fail, they are freed
  // here with their elements.
  std::unique_ptr<SelectorList> selectorList = std::move(selectors);
  std::unique_ptr<DeclarationList> declarationList = std::move(declarations);
  return std::make_unique<Rule>(selectorList.get(), declarationList.get());
}

std::unique_ptr<Rule> CssFactory::makeRule() { return std::make_unique<Rule>(); }

std::unique_ptr<Rule> CssFactory::makeRule(SelectorList& selectors, DeclarationList& declarations) {
  return std::make_unique<Rule>(&selectors, &declarations);
}

}  // namespace cssfilter
