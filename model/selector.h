// Selectors: a selector is nothing but its text. Two selectors match when
// their texts are equal byte for byte; there is no specificity and no
// matching against a document.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/small_pool.h"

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

// A list of selectors that owns its elements and keeps their order.
using SelectorList = std::vector<std::unique_ptr<Selector>>;

class Selector {
public:
  virtual ~Selector();
  // Every selector of a rule is one of these: they come from a pool.
  CSSFILTER_POOLED_ALLOCATION
  virtual const std::string& text() const = 0;
  // True when `other` stands for the same selector; false for null.
  virtual bool matches(const Selector* other) const = 0;
  virtual int type() const;

protected:
  Selector() = default;
  Selector(const Selector&) = delete;
  Selector& operator=(const Selector&) = delete;
};

class SimpleSelector : public Selector {
public:
  explicit SimpleSelector(std::string elementName);
  ~SimpleSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string element;
};

class WildcardSelector : public SimpleSelector {
public:
  WildcardSelector();
  ~WildcardSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;
};

// element "." className, composed once when made.
class DotSelector : public SimpleSelector {
public:
  DotSelector(const char* elementName, const char* classText);
  DotSelector(std::string_view elementName, std::string_view classText);
  ~DotSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string className;
  std::string fullText;
};

// element "#" idName, composed once when made.
class HashSelector : public SimpleSelector {
public:
  HashSelector(const char* elementName, const char* idText);
  HashSelector(std::string_view elementName, std::string_view idText);
  ~HashSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  std::string idName;
  std::string fullText;
};

// A chain of selectors; its own text is always empty.
class ContextualSelector : public Selector {
public:
  // Takes over the elements of `chainList` (when not null), then appends
  // `last` (when not null).
  ContextualSelector(std::unique_ptr<SelectorList> chainList, std::unique_ptr<Selector> last);
  // Deletes the chain from its last selector to its first.
  ~ContextualSelector() override;
  const std::string& text() const override;
  bool matches(const Selector* other) const override;
  int type() const override;

  SelectorList chain;
  std::string fullText;
};

}  // namespace cssfilter
