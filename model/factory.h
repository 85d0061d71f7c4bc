// The one place where selectors, declarations, their lists and rules are
// made. Every result is new and owned by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/declaration.h"
#include "model/rule.h"
#include "model/selector.h"

namespace cssfilter {

class CssFactory {
public:
  static CssFactory& instance();

  // Element `name`, "" for null.
  static std::unique_ptr<SimpleSelector> makeSimpleSelector(const char* name);
  // Element `a` followed by `b`, a null argument taken as "".
  static std::unique_ptr<SimpleSelector> makeSimpleSelector(const char* a, const char* b);
  // The same from the bytes of views (the parser's pieces of its input).
  static std::unique_ptr<SimpleSelector> makeSimpleSelector(std::string_view name);
  std::unique_ptr<WildcardSelector> makeWildcardSelector();
  // Both arguments non-null.
  std::unique_ptr<DotSelector> makeDotSelector(const char* element, const char* className);
  std::unique_ptr<HashSelector> makeHashSelector(const char* element, const char* idName);
  std::unique_ptr<DotSelector> makeDotSelector(std::string_view element, std::string_view className);
  std::unique_ptr<HashSelector> makeHashSelector(std::string_view element, std::string_view idName);
  // Null when either argument is null (then both stay with the caller);
  // otherwise the new selector takes over both.
  std::unique_ptr<ContextualSelector> makeContextualSelector(
      std::unique_ptr<SelectorList>&& chain, std::unique_ptr<Selector>&& last);

  // Null for a null value. Removes one pair of enclosing quotes from the
  // value; makes a ColorDecl for ids 2 and 32, a DisplayDecl for 38.
  static std::unique_ptr<Declaration> makeDeclaration(int16_t propertyId, const char* value);
  // The same for the bytes of a view (up to a NUL byte, as the text form
  // would end there), copied once.
  static std::unique_ptr<Declaration> makeDeclaration(int16_t propertyId, std::string_view value);
  // The same for a view that holds no NUL byte (as the parser's values, which
  // keep no control byte): there is no end to look for.
  static std::unique_ptr<Declaration> makeDeclarationNoNul(int16_t propertyId, std::string_view value);

  std::unique_ptr<SelectorList> newSelectorList();
  std::unique_ptr<DeclarationList> newDeclarationList();

  // With both lists: the rule takes over their elements and both list
  // objects are freed (the caller's pointers are null afterwards). With
  // either null: an empty rule, and both arguments stay the caller's.
  std::unique_ptr<Rule> makeRule(std::unique_ptr<SelectorList>&& selectors,
                                 std::unique_ptr<DeclarationList>&& declarations);
  std::unique_ptr<Rule> makeRule();
  // The rule takes over the elements of both lists, in order; the list
  // objects stay the caller's, empty.
  std::unique_ptr<Rule> makeRule(SelectorList& selectors, DeclarationList& declarations);

  CssFactory(const CssFactory&) = delete;
  CssFactory& operator=(const CssFactory&) = delete;

private:
  CssFactory() = default;
};

}  // namespace cssfilter
