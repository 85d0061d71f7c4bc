// model/: the style-sheet model and its values: selectors, declarations,
// rules, the style sheet and its resolution, the job's memory, property and
// keyword tables, lengths, colours, text helpers, status codes and the filter
// description. It may include platform/ and format/.
//
// The rules of one style sheet in document order, and the resolution of a
// style name into the merged values of the rules that it selects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/rule.h"

namespace cssfilter {

// Property id -> value text, in id order; the texts are those of the style
// sheet's declarations.
using StyleValues = std::map<int16_t, std::string_view>;

// The merged declarations of one style name.
class ResolvedStyle {
 public:
  // The stored value text, or "" when the property has none.
  std::string getValue(int16_t propertyId) const;
  // A plain Declaration with the stored pair, or with id 0 and "".
  Declaration getDeclaration(int16_t propertyId) const;

  std::string name;
  StyleValues values;
};

// An item that a style sheet can hold besides its rules.
class StylesheetItem {
 public:
  virtual ~StylesheetItem();
};

// Numbers distinct texts 0, 1, 2, ... in the order in which they are first
// added, and finds a text's number. The texts are copied one after another
// into one block, and an open-addressing table holds each one's hash and
// number: a search reads the table and that block, and none of the places
// that the texts were copied from.
class TextNumbering {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;

  // The number of `text`; a new text gets the next number (`added` says so).
  uint32_t add(std::string_view text, bool& added);
  // The number of `text`, or kNone.
  uint32_t find(std::string_view text) const;
  std::size_t size() const { return ends_.size(); }
  // Room for `count` texts without growing the table.
  void reserve(std::size_t count);

 private:
  struct Slot {
    uint32_t hash;    // the low bits of the text's hash
    uint32_t number;  // kNone: empty
  };
  std::string_view textOf(uint32_t number) const;
  // The slot that holds `text`, or the empty one where it would go.
  std::size_t slotOf(uint32_t hash, std::string_view text) const;
  void rehash(std::size_t slotCount);

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::string texts_;
  std::vector<std::size_t> ends_;  // per number: where its text ends in `texts_`
};

// The declarations of every selector text of a style sheet, grouped by the
// text: each group holds what getDeclarations gives for its text (the
// declarations of every rule with a selector that matches the text, in
// document order), gathered in one pass over the rules, so that reading a
// group visits none of its rules. The property ids sit in an array of their
// own beside the declarations: a reader that looks for some properties reads
// only the declarations that it takes. It views the rules' selectors and
// declarations, and holds while they stay as they are.
class DeclarationGroups {
 public:
  static constexpr uint32_t kNoGroup = TextNumbering::kNone;

  explicit DeclarationGroups(std::span<Rule* const> rules);

  // The group of the selector text `text`, or kNoGroup when no selector
  // matches it.
  uint32_t find(std::string_view text) const { return groupOfText_.find(text); }
  std::size_t groupCount() const { return starts_.size() - 1; }
  // Every selector of the sheet in document order, null rules and
  // selectors left out, and the group of each one's own text.
  const std::vector<const Selector*>& selectors() const { return selectorOrder_; }
  const std::vector<uint32_t>& selectorGroups() const { return groupOfSelector_; }
  // A group's declarations in rule order, and their property ids in the
  // same order; empty for kNoGroup.
  std::span<const Declaration* const> declarations(uint32_t group) const;
  std::span<const int16_t> ids(uint32_t group) const;

 private:
  TextNumbering groupOfText_;  // a group's number is that of its text
  std::vector<const Selector*> selectorOrder_;
  std::vector<uint32_t> groupOfSelector_;
  std::vector<std::size_t> starts_;  // group g holds the entries [starts_[g], starts_[g + 1])
  std::vector<const Declaration*> entryDeclarations_;
  std::vector<int16_t> entryIds_;
};

class Stylesheet {
 public:
  Stylesheet();
  // Destroys the owned items from last to first, then the resolved styles,
  // then releases the arena with the rules and all they hold.
  virtual ~Stylesheet();
  Stylesheet(const Stylesheet&) = delete;
  Stylesheet& operator=(const Stylesheet&) = delete;

  // The memory of the sheet's rules, selectors, declarations and texts.
  Arena& arena() { return memory_; }

  // Appends `rule`, which must live in arena(); null is ignored.
  void addRule(Rule* rule);
  void addOwnedItem(std::unique_ptr<StylesheetItem> item);
  void addBorrowedItem(StylesheetItem* item);

  // The merged values of every rule with a selector that matches `name`,
  // later declarations winning. Resolved once, then served from the
  // cache; owned by the style sheet; never null. Null is taken as "".
  const ResolvedStyle* getStyle(const char* name);
  // The declarations of every matching rule, in rule order; they stay
  // owned by their rules. Null is taken as "".
  std::vector<const Declaration*> getDeclarations(const char* name);
  void clearStyleCache();
  // The groups of the rules: made on the first call, and made again when
  // rules were added since.
  const DeclarationGroups& declarationGroups();

 private:
  // First, so that it goes last: everything below may view it.
  Arena memory_;

 public:
  std::vector<Rule*> rules;
  std::vector<std::unique_ptr<StylesheetItem>> ownedItems;
  std::vector<StylesheetItem*> borrowedItems;
  std::map<std::string, std::unique_ptr<ResolvedStyle>> styleCache;

 private:
  std::optional<DeclarationGroups> groups_;
  std::size_t groupedRuleCount_ = 0;  // the rules that groups_ was made of
};

}  // namespace cssfilter
