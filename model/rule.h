// A rule: a list of selectors and a list of declarations, owning both.
#pragma once

#include <cstdint>
#include <memory>

#include "model/declaration.h"
#include "model/selector.h"
#include "model/small_pool.h"

namespace cssfilter {

class Rule {
public:
  Rule();
  // When both lists are given, the rule takes over their elements, in
  // order, and leaves the (then empty) list objects to the caller; when
  // either is null the rule is empty and neither list is touched.
  Rule(SelectorList* selectorList, DeclarationList* declarationList);
  // Deletes the declarations from last to first, then the selectors from
  // last to first.
  ~Rule();
  CSSFILTER_POOLED_ALLOCATION
  Rule(const Rule&) = delete;
  Rule& operator=(const Rule&) = delete;

  // True as soon as one selector of the rule matches `query`; false for null.
  bool matches(const Selector* query) const;
  void appendSelector(std::unique_ptr<Selector> selector);
  void appendDeclaration(std::unique_ptr<Declaration> declaration);
  // Ignores the id 0 and a null value.
  void appendDeclaration(int16_t propertyId, const char* value);

  SelectorList selectors;
  DeclarationList declarations;
};

}  // namespace cssfilter
