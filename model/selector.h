// Selectors: a selector is nothing but its text. Two selectors match when
// their texts are equal byte for byte; there is no specificity and no
// matching against a document.
//
// Selectors live in a job's arena, their texts too (the factory copies them
// there), so none needs a destructor.
#pragma once

#include <string_view>

#include "model/arena.h"

namespace cssfilter {

enum class SelectorType : int {
  Base = 0,
  Simple = 1,
  Wildcard = 2,
  Dot = 3,
  Hash = 4,
  Contextual = 5,
};

class Selector;

// A list of selectors in their order; they and the list live in an arena.
using SelectorList = ArenaVector<Selector*>;

class Selector {
 public:
  virtual std::string_view text() const = 0;
  // True when `other` stands for the same selector; false for null.
  virtual bool matches(const Selector* other) const = 0;
  virtual int type() const;

 protected:
  Selector() = default;
  Selector(const Selector&) = delete;
  Selector& operator=(const Selector&) = delete;
};

// The texts given to the constructors below are viewed, not copied: they
// must live as long as the selector.
class SimpleSelector : public Selector {
 public:
  explicit SimpleSelector(std::string_view elementName) : element(elementName) {}
  std::string_view text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string_view element;
};

class WildcardSelector : public SimpleSelector {
 public:
  WildcardSelector();
  std::string_view text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;
};

// element "." className: `composed` is that whole text, of which the element
// and the class name are the parts before and after the mark at `mark`.
class DotSelector : public SimpleSelector {
 public:
  DotSelector(std::string_view composed, std::size_t mark);
  std::string_view text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string_view className;
  std::string_view fullText;
};

// element "#" idName, made as DotSelector is.
class HashSelector : public SimpleSelector {
 public:
  HashSelector(std::string_view composed, std::size_t mark);
  std::string_view text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string_view idName;
  std::string_view fullText;
};

// A chain of selectors; its own text is always empty.
class ContextualSelector : public Selector {
 public:
  // Takes over the elements of `chainList` (when not null), then appends
  // `last` (when not null); the chain lives in `arena`.
  ContextualSelector(Arena& arena, SelectorList* chainList, Selector* last);
  std::string_view text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  SelectorList chain;
  std::string_view fullText;
};

}  // namespace cssfilter
