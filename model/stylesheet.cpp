#include "model/stylesheet.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>
#include <utility>

#include "model/factory.h"
#include "model/prefetch.h"
#include "model/properties.h"
#include "model/selector.h"

namespace cssfilter {

std::string ResolvedStyle::getValue(int16_t propertyId) const {
  const auto found = values.find(propertyId);
  return found == values.end() ? std::string() : std::string(found->second);
}

Declaration ResolvedStyle::getDeclaration(int16_t propertyId) const {
  // Given the stored pair as it is, so that the stored text is not unquoted
  // again and the object stays a plain Declaration.
  Declaration declaration(0, std::string_view());
  const auto found = values.find(propertyId);
  if (found != values.end()) declaration.set(DeclarationPair(found->first, found->second));
  return declaration;
}

StylesheetItem::~StylesheetItem() = default;

Stylesheet::Stylesheet() = default;

Stylesheet::~Stylesheet() {
  while (!ownedItems.empty()) ownedItems.pop_back();
  clearStyleCache();
}

void Stylesheet::addRule(Rule* rule) {
  if (rule) rules.push_back(rule);
}

void Stylesheet::addOwnedItem(std::unique_ptr<StylesheetItem> item) {
  if (item) ownedItems.push_back(std::move(item));
}

void Stylesheet::addBorrowedItem(StylesheetItem* item) {
  if (item) borrowedItems.push_back(item);
}

namespace {

// The texts whose query selectors `selector` matches (see Selector::matches):
// its own text, and for a chain also the text of the chain's last selector.
template <class Add>
void addMatchedTexts(const Selector& selector, Add add) {
  add(selector.text());
  // The type test first spares the cast for the many selectors that are no chain.
  if (selector.type() != static_cast<int>(SelectorType::Contextual)) return;
  if (const auto* chain = dynamic_cast<const ContextualSelector*>(&selector)) {
    if (!chain->chain.empty() && chain->chain.back()) add(chain->chain.back()->text());
  }
}

// A rule is reached through a chain of pointers that lead anywhere in
// memory: the rule, its two lists, their elements, a selector's text. For a
// walk over the rules in document order, each link is fetched a few rules
// ahead of the walk, from what the link before brought in.
void prefetchAhead(const std::vector<Rule*>& rules, std::size_t i) {
  const std::size_t n = rules.size();
  if (i + 8 < n) prefetch(rules[i + 8]);
  if (i + 4 < n && rules[i + 4]) {
    prefetch(rules[i + 4]->selectors.data());
    prefetch(rules[i + 4]->declarations.data());
  }
  if (i + 2 < n && rules[i + 2]) {
    for (const Selector* selector : rules[i + 2]->selectors) prefetch(selector);
    for (const Declaration* declaration : rules[i + 2]->declarations) prefetch(declaration);
  }
  if (i + 1 < n && rules[i + 1]) {
    for (const Selector* selector : rules[i + 1]->selectors) {
      if (selector) prefetch(selector->text().data());
    }
  }
}

}  // namespace

void Stylesheet::indexNewRules() const {
  for (std::size_t i = indexedRuleCount; i < rules.size(); ++i) {
    if (!rules[i]) continue;
    for (const Selector* selector : rules[i]->selectors) {
      if (!selector) continue;
      addMatchedTexts(*selector, [&](std::string_view text) {
        std::vector<std::size_t>& positions = ruleIndex[text];
        // A rule that matches a text through two selectors counts once.
        if (positions.empty() || positions.back() != i) positions.push_back(i);
      });
    }
  }
  indexedRuleCount = rules.size();
}

const std::vector<std::size_t>* Stylesheet::indexedRules(std::string_view name) const {
  if (indexedRuleCount != rules.size()) indexNewRules();
  const auto found = ruleIndex.find(name);
  return found == ruleIndex.end() ? nullptr : &found->second;
}

template <class Visit>
void Stylesheet::forEachMatchingRule(std::string_view name, Visit visit) const {
  if (ruleLookup == RuleLookup::Scan) {
    const SimpleSelector query(name);
    for (const Rule* rule : rules) {
      if (rule && rule->matches(&query)) visit(*rule);
    }
    return;
  }
  // The index holds exactly the texts that each selector matches.
  if (const std::vector<std::size_t>* positions = indexedRules(name)) {
    for (const std::size_t i : *positions) visit(*rules[i]);
  }
}

const ResolvedStyle* Stylesheet::getStyle(const char* name) {
  std::string key(name ? name : "");
  // One search serves the test and the insertion below.
  const auto place = styleCache.lower_bound(key);
  if (place != styleCache.end() && place->first == key) return place->second.get();

  auto style = std::make_unique<ResolvedStyle>();
  style->name = key;
  if (ruleLookup == RuleLookup::Scan) {
    forEachMatchingRule(key, [&](const Rule& rule) {
      for (const Declaration* declaration : rule.declarations) {
        if (!declaration) continue;
        const DeclarationPair pair = declaration->get();
        style->values[pair.first] = pair.second;
      }
    });
  } else if (const std::vector<std::size_t>* positions = indexedRules(key)) {
    // The last declaration of a property wins: walking from the last one
    // back, the first value met for a property is kept, and every value is
    // copied once instead of once per declaration. Ids of the property
    // table are marked off in a bitmap, which spares a map search for every
    // later declaration of a property already kept.
    std::bitset<kPropertyCount> kept;
    for (auto i = positions->rbegin(); i != positions->rend(); ++i) {
      const DeclarationList& declarations = rules[*i]->declarations;
      for (auto d = declarations.rbegin(); d != declarations.rend(); ++d) {
        if (!*d) continue;
        const int16_t id = (*d)->id();
        if (id >= 0 && static_cast<std::size_t>(id) < kPropertyCount) {
          if (kept[static_cast<std::size_t>(id)]) continue;
          kept.set(static_cast<std::size_t>(id));
        }
        style->values.try_emplace(id, (*d)->value());
      }
    }
  }
  // Cached only once the merge is complete.
  const ResolvedStyle* result = style.get();
  styleCache.emplace_hint(place, std::move(key), std::move(style));
  return result;
}

std::vector<const Declaration*> Stylesheet::getDeclarations(const char* name) const {
  std::vector<const Declaration*> found;
  const std::string key(name ? name : "");
  const auto addAll = [&](const Rule& rule) {
    for (const Declaration* declaration : rule.declarations) {
      if (declaration) found.push_back(declaration);
    }
  };
  if (ruleLookup == RuleLookup::Scan) {
    forEachMatchingRule(key, addAll);
    return found;
  }
  if (const std::vector<std::size_t>* positions = indexedRules(key)) {
    // Sized once: the import asks for the declarations of every style.
    std::size_t count = 0;
    for (const std::size_t i : *positions) count += rules[i]->declarations.size();
    found.reserve(count);
    for (const std::size_t i : *positions) addAll(*rules[i]);
  }
  return found;
}

std::string_view TextNumbering::textOf(uint32_t number) const {
  const std::size_t start = number == 0 ? 0 : ends[number - 1];
  return std::string_view(texts).substr(start, ends[number] - start);
}

std::size_t TextNumbering::slotOf(uint32_t hash, std::string_view text) const {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots[i];
    if (slot.number == kNone || (slot.hash == hash && textOf(slot.number) == text)) return i;
  }
}

void TextNumbering::rehash(std::size_t slotCount) {
  std::vector<Slot> old(slotCount, Slot{0, kNone});
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == kNone) continue;
    std::size_t i = slot.hash & mask;
    while (slots[i].number != kNone) i = (i + 1) & mask;
    slots[i] = slot;
  }
}

void TextNumbering::reserve(std::size_t count) {
  std::size_t slotCount = 16;
  while (slotCount / 2 < count) slotCount *= 2;
  if (slotCount > slots.size()) rehash(slotCount);
}

uint32_t TextNumbering::add(std::string_view text, bool& added) {
  if (ends.size() >= kNone) throw std::length_error("too many texts");
  if ((ends.size() + 1) * 2 > slots.size()) rehash(slots.empty() ? 16 : slots.size() * 2);
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(text));
  Slot& slot = slots[slotOf(hash, text)];
  added = slot.number == kNone;
  if (added) {
    texts.append(text);
    ends.push_back(texts.size());
    slot = Slot{hash, static_cast<uint32_t>(ends.size() - 1)};
  }
  return slot.number;
}

uint32_t TextNumbering::find(std::string_view text) const {
  if (slots.empty()) return kNone;
  return slots[slotOf(static_cast<uint32_t>(std::hash<std::string_view>{}(text)), text)].number;
}

uint32_t DeclarationGroups::find(std::string_view text) const { return groupOfText.find(text); }

std::span<const Declaration* const> DeclarationGroups::declarations(uint32_t group) const {
  if (group >= groupCount()) return {};
  return std::span<const Declaration* const>(entryDeclarations)
      .subspan(starts[group], starts[group + 1] - starts[group]);
}

std::span<const int16_t> DeclarationGroups::ids(uint32_t group) const {
  if (group >= groupCount()) return {};
  return std::span<const int16_t>(entryIds).subspan(starts[group],
                                                    starts[group + 1] - starts[group]);
}

DeclarationGroups Stylesheet::groupDeclarations() const {
  DeclarationGroups groups;
  // First pass, over the rules in document order: every declaration with
  // its id, in that order; the group of every text that a selector matches;
  // and which rules go into which group (each rule once per group, as in
  // the index).
  std::vector<const Declaration*> sheetDeclarations;
  std::vector<int16_t> sheetIds;
  struct Member {
    std::size_t first;  // the rule's declarations in sheetDeclarations
    std::size_t count;
    uint32_t group;
  };
  std::vector<Member> members;
  struct Tally {
    std::size_t size;      // the group's declarations
    std::size_t lastRule;  // the last rule put in
  };
  std::vector<Tally> tallies;  // per group, side by side: one place to read
  // Every list sized once; only a chain selector adds a second text and member.
  std::size_t declarationCount = 0;
  std::size_t selectorCount = 0;
  for (const Rule* rule : rules) {
    if (!rule) continue;
    declarationCount += rule->declarations.size();
    selectorCount += rule->selectors.size();
  }
  sheetDeclarations.reserve(declarationCount);
  sheetIds.reserve(declarationCount);
  members.reserve(selectorCount);
  tallies.reserve(selectorCount);
  groups.selectorOrder.reserve(selectorCount);
  groups.groupOfSelector.reserve(selectorCount);
  groups.groupOfText.reserve(rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    prefetchAhead(rules, i);
    const Rule* rule = rules[i];
    if (!rule) continue;
    const std::size_t first = sheetDeclarations.size();
    for (const Declaration* declaration : rule->declarations) {
      if (!declaration) continue;
      sheetDeclarations.push_back(declaration);
      sheetIds.push_back(declaration->id());
    }
    const std::size_t count = sheetDeclarations.size() - first;
    for (const Selector* selector : rule->selectors) {
      if (!selector) continue;
      groups.selectorOrder.push_back(selector);
      bool ownText = true;  // the first text added is the selector's own
      addMatchedTexts(*selector, [&](std::string_view text) {
        bool added = false;
        const uint32_t group = groups.groupOfText.add(text, added);
        if (added) tallies.push_back({0, i});
        if (ownText) groups.groupOfSelector.push_back(group);
        ownText = false;
        // A rule that matches a text through two selectors counts once.
        Tally& tally = tallies[group];
        if (!added && tally.lastRule == i) return;
        tally.lastRule = i;
        tally.size += count;
        members.push_back({first, count, group});
      });
    }
  }

  // Second pass: each group's declarations in rule order, copied from the
  // first pass's lists, so that no rule is read again.
  groups.starts.resize(tallies.size() + 1);
  std::size_t total = 0;
  for (std::size_t g = 0; g < tallies.size(); ++g) {
    groups.starts[g] = total;
    total += tallies[g].size;
    tallies[g].size = groups.starts[g];  // from here on: the group's next free entry
  }
  groups.starts[tallies.size()] = total;
  groups.entryDeclarations.resize(total);
  groups.entryIds.resize(total);
  for (const Member& member : members) {
    std::size_t& at = tallies[member.group].size;
    const auto from = static_cast<std::ptrdiff_t>(member.first);
    const auto to = static_cast<std::ptrdiff_t>(member.first + member.count);
    std::copy(sheetDeclarations.begin() + from, sheetDeclarations.begin() + to,
              groups.entryDeclarations.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(sheetIds.begin() + from, sheetIds.begin() + to,
              groups.entryIds.begin() + static_cast<std::ptrdiff_t>(at));
    at += member.count;
  }
  return groups;
}

void Stylesheet::clearStyleCache() {
  while (!styleCache.empty()) styleCache.erase(styleCache.begin());
}

}  // namespace cssfilter
