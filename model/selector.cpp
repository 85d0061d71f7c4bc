#include "model/selector.h"

#include <utility>

namespace cssfilter {

namespace {

// Selectors are compared by their texts alone, byte for byte.
bool sameText(const Selector& self, const Selector* other) {
  return other != nullptr && other->text() == self.text();
}

// `a`, `mark` and `b` in one string, allocated once.
std::string joined(std::string_view a, char mark, std::string_view b) {
  std::string text(a.size() + 1 + b.size(), mark);
  a.copy(text.data(), a.size());
  b.copy(text.data() + a.size() + 1, b.size());
  return text;
}

}  // namespace

Selector::~Selector() = default;

int Selector::type() const { return static_cast<int>(SelectorType::Base); }

SimpleSelector::SimpleSelector(std::string elementName) : element(std::move(elementName)) {}
SimpleSelector::~SimpleSelector() = default;
const std::string& SimpleSelector::text() const { return element; }
bool SimpleSelector::matches(const Selector* other) const { return sameText(*this, other); }
int SimpleSelector::type() const { return static_cast<int>(SelectorType::Simple); }

WildcardSelector::WildcardSelector() : SimpleSelector("*") {}
WildcardSelector::~WildcardSelector() = default;
const std::string& WildcardSelector::text() const { return element; }
bool WildcardSelector::matches(const Selector* other) const { return sameText(*this, other); }
int WildcardSelector::type() const { return static_cast<int>(SelectorType::Wildcard); }

DotSelector::DotSelector(const char* elementName, const char* classText)
    : DotSelector(std::string_view(elementName), std::string_view(classText)) {}
DotSelector::DotSelector(std::string_view elementName, std::string_view classText)
    : SimpleSelector(std::string(elementName)),
      className(classText),
      fullText(joined(elementName, '.', classText)) {}
DotSelector::~DotSelector() = default;
const std::string& DotSelector::text() const { return fullText; }
bool DotSelector::matches(const Selector* other) const { return sameText(*this, other); }
int DotSelector::type() const { return static_cast<int>(SelectorType::Dot); }

HashSelector::HashSelector(const char* elementName, const char* idText)
    : HashSelector(std::string_view(elementName), std::string_view(idText)) {}
HashSelector::HashSelector(std::string_view elementName, std::string_view idText)
    : SimpleSelector(std::string(elementName)), idName(idText), fullText(joined(elementName, '#', idText)) {}
HashSelector::~HashSelector() = default;
const std::string& HashSelector::text() const { return fullText; }
bool HashSelector::matches(const Selector* other) const { return sameText(*this, other); }
int HashSelector::type() const { return static_cast<int>(SelectorType::Hash); }

ContextualSelector::ContextualSelector(std::unique_ptr<SelectorList> chainList,
                                       std::unique_ptr<Selector> last) {
  if (chainList) {
    chain.reserve(chainList->size() + 1);
    for (auto& selector : *chainList) chain.push_back(std::move(selector));
  }
  if (last) chain.push_back(std::move(last));
  // The emptied list object goes with `chainList`.
}

ContextualSelector::~ContextualSelector() {
  while (!chain.empty()) chain.pop_back();
}

const std::string& ContextualSelector::text() const { return fullText; }

bool ContextualSelector::matches(const Selector* other) const {
  if (other == nullptr) return false;
  if (other->text() == fullText) return true;
  if (chain.empty()) return false;
  return other->matches(chain.back().get());
}

int ContextualSelector::type() const { return static_cast<int>(SelectorType::Contextual); }

}  // namespace cssfilter
