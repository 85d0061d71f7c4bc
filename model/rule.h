// A rule: a list of selectors and a list of declarations. The rule, its
// lists and their elements live in one arena.
#pragma once

#include <cstdint>

#include "model/declaration.h"
#include "model/selector.h"

namespace cssfilter {

class Rule {
 public:
  explicit Rule(Arena& arena) : selectors(arena), declarations(arena) {}
  // When both lists are given, the rule takes over their elements, in
  // order, and leaves the (then empty) list objects to the caller; when
  // either is null the rule is empty and neither list is touched.
  Rule(Arena& arena, SelectorList* selectorList, DeclarationList* declarationList);
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;

  // True as soon as one selector of the rule matches `query`; false for null.
  bool matches(const Selector* query) const;
  void appendSelector(Selector* selector);
  void appendDeclaration(Declaration* declaration);
  // Ignores the id 0 and a null value.
  void appendDeclaration(int16_t propertyId, const char* value);

  SelectorList selectors;
  DeclarationList declarations;
};

static_assert(std::is_trivially_destructible_v<Rule>);

}  // namespace cssfilter
