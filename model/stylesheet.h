// The rules of one style sheet in document order, and the resolution of a
// style name into the merged values of the rules that it selects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/declaration.h"
#include "model/rule.h"

namespace cssfilter {

// The merged declarations of one style name.
class ResolvedStyle {
public:
  // The stored value text, or "" when the property has none.
  std::string getValue(int16_t propertyId) const;
  // A plain Declaration with the stored pair, or with id 0 and "".
  std::unique_ptr<Declaration> getDeclaration(int16_t propertyId) const;

  std::string name;
  std::map<int16_t, std::string> values;
};

// An item that a style sheet can hold besides its rules.
class StylesheetItem {
public:
  virtual ~StylesheetItem();
};

class Stylesheet {
public:
  Stylesheet();
  // Destroys the rules from last to first, then the owned items from last
  // to first, then the resolved styles.
  virtual ~Stylesheet();
  Stylesheet(const Stylesheet&) = delete;
  Stylesheet& operator=(const Stylesheet&) = delete;

  // Appends and takes over `rule`; null is ignored.
  void addRule(std::unique_ptr<Rule> rule);
  void addOwnedItem(std::unique_ptr<StylesheetItem> item);
  void addBorrowedItem(StylesheetItem* item);

  // The merged values of every rule with a selector whose text is `name`,
  // later declarations winning. Resolved once, then served from the
  // cache; owned by the style sheet; never null.
  const ResolvedStyle* getStyle(const char* name);
  // The declarations of every matching rule, in rule order; they stay
  // owned by their rules. Null is taken as "".
  std::vector<const Declaration*> getDeclarations(const char* name) const;
  void clearStyleCache();

  std::vector<std::unique_ptr<Rule>> rules;
  std::vector<std::unique_ptr<StylesheetItem>> ownedItems;
  std::vector<StylesheetItem*> borrowedItems;
  std::map<std::string, std::unique_ptr<ResolvedStyle>> styleCache;
};

}  // namespace cssfilter
