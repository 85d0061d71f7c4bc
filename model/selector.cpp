/*
 * Gives each kind of selector its text, its type code and its way of matching. The simple kinds
 * compare whole texts, so the type code plays no part in a match; a contextual selector instead
 * hands the question on to the last selector of its chain. Element, class and id parts are views
 * into one composed text and own nothing.
 */
#include "model/selector.h"

namespace cssfilter {

namespace {

// Selectors are compared by their texts alone, byte for byte.
bool sameText(const Selector& self, const Selector* other) {
  return other != nullptr && other->text() == self.text();
}

}  // namespace

int Selector::type() const { return static_cast<int>(SelectorType::Base); }

std::string_view SimpleSelector::text() const { return element; }
bool SimpleSelector::matches(const Selector* other) const { return sameText(*this, other); }
int SimpleSelector::type() const { return static_cast<int>(SelectorType::Simple); }

// The view stays valid because a string literal lives as long as the program.
WildcardSelector::WildcardSelector() : SimpleSelector("*") {}
std::string_view WildcardSelector::text() const { return element; }
bool WildcardSelector::matches(const Selector* other) const { return sameText(*this, other); }
int WildcardSelector::type() const { return static_cast<int>(SelectorType::Wildcard); }

// The mark itself belongs to neither part: "p.note" with mark 1 gives the element "p" and the
// class name "note". The mark must lie inside the text, or substr throws.
DotSelector::DotSelector(std::string_view composed, std::size_t mark)
    : SimpleSelector(composed.substr(0, mark)),
      className(composed.substr(mark + 1)),
      fullText(composed) {}
std::string_view DotSelector::text() const { return fullText; }
bool DotSelector::matches(const Selector* other) const { return sameText(*this, other); }
int DotSelector::type() const { return static_cast<int>(SelectorType::Dot); }

HashSelector::HashSelector(std::string_view composed, std::size_t mark)
    : SimpleSelector(composed.substr(0, mark)),
      idName(composed.substr(mark + 1)),
      fullText(composed) {}
std::string_view HashSelector::text() const { return fullText; }
bool HashSelector::matches(const Selector* other) const { return sameText(*this, other); }
int HashSelector::type() const { return static_cast<int>(SelectorType::Hash); }

ContextualSelector::ContextualSelector(Arena& arena, SelectorList* chainList, Selector* last)
    : chain(arena) {
  // One place more than the given list holds, for `last`, so the pushes below need no further
  // growth.
  chain.reserve((chainList ? chainList->size() : 0) + 1);
  if (chainList) {
    for (Selector* selector : *chainList) chain.push_back(selector);
    // The selectors now belong to this chain; the caller's list object stays usable but empty.
    chainList->clear();
  }
  if (last) chain.push_back(last);
}

std::string_view ContextualSelector::text() const { return fullText; }

bool ContextualSelector::matches(const Selector* other) const {
  if (other == nullptr) return false;
  if (other->text() == fullText) return true;
  if (chain.empty()) return false;
  // Only the end of the chain counts: a chain of "div" and "p" matches a simple "p" but not "div".
  // The roles are swapped here, so the query's own matches decides, and a null last entry gives
  // false.
  return other->matches(chain.back());
}

int ContextualSelector::type() const { return static_cast<int>(SelectorType::Contextual); }

}  // namespace cssfilter
