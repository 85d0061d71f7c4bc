#include "model/stylesheet.h"

#include <algorithm>
#include <bitset>
#include <stdexcept>
#include <utility>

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

}  // namespace

const DeclarationGroups& Stylesheet::declarationGroups() {
  if (!groups_ || groupedRuleCount_ != rules.size()) {
    groups_.emplace(rules);
    groupedRuleCount_ = rules.size();
  }
  return *groups_;
}

const ResolvedStyle* Stylesheet::getStyle(const char* name) {
  std::string key(name ? name : "");
  // One search serves the test and the insertion below.
  const auto place = styleCache.lower_bound(key);
  if (place != styleCache.end() && place->first == key) return place->second.get();

  auto style = std::make_unique<ResolvedStyle>();
  style->name = key;
  const DeclarationGroups& groups = declarationGroups();
  const uint32_t group = groups.find(key);
  const std::span<const Declaration* const> declarations = groups.declarations(group);
  const std::span<const int16_t> ids = groups.ids(group);
  // The last declaration of a property wins: walking from the last one
  // back, the first value met for a property is kept, and every value is
  // copied once. Ids of the property table are marked off in a bitmap,
  // which spares a map search for every later declaration of a property
  // already kept.
  std::bitset<kPropertyCount> kept;
  for (std::size_t n = ids.size(); n-- > 0;) {
    const int16_t id = ids[n];
    if (id >= 0 && static_cast<std::size_t>(id) < kPropertyCount) {
      if (kept[static_cast<std::size_t>(id)]) continue;
      kept.set(static_cast<std::size_t>(id));
    }
    style->values.try_emplace(id, declarations[n]->value());
  }
  // Cached only once the merge is complete.
  const ResolvedStyle* result = style.get();
  styleCache.emplace_hint(place, std::move(key), std::move(style));
  return result;
}

std::vector<const Declaration*> Stylesheet::getDeclarations(const char* name) {
  const DeclarationGroups& groups = declarationGroups();
  const std::span<const Declaration* const> found =
      groups.declarations(groups.find(name ? name : ""));
  return std::vector<const Declaration*>(found.begin(), found.end());
}

std::string_view TextNumbering::textOf(uint32_t number) const {
  const std::size_t start = number == 0 ? 0 : ends_[number - 1];
  return std::string_view(texts_).substr(start, ends_[number] - start);
}

std::size_t TextNumbering::slotOf(uint32_t hash, std::string_view text) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.number == kNone || (slot.hash == hash && textOf(slot.number) == text)) return i;
  }
}

void TextNumbering::rehash(std::size_t slotCount) {
  std::vector<Slot> old(slotCount, Slot{0, kNone});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.number == kNone) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].number != kNone) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void TextNumbering::reserve(std::size_t count) {
  std::size_t slotCount = 16;
  while (slotCount / 2 < count) slotCount *= 2;
  if (slotCount > slots_.size()) rehash(slotCount);
}

uint32_t TextNumbering::add(std::string_view text, bool& added) {
  if (ends_.size() >= kNone) throw std::length_error("too many texts");
  if ((ends_.size() + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
  const auto hash = static_cast<uint32_t>(std::hash<std::string_view>{}(text));
  Slot& slot = slots_[slotOf(hash, text)];
  added = slot.number == kNone;
  if (added) {
    texts_.append(text);
    ends_.push_back(texts_.size());
    slot = Slot{hash, static_cast<uint32_t>(ends_.size() - 1)};
  }
  return slot.number;
}

uint32_t TextNumbering::find(std::string_view text) const {
  if (slots_.empty()) return kNone;
  return slots_[slotOf(static_cast<uint32_t>(std::hash<std::string_view>{}(text)), text)].number;
}

std::span<const Declaration* const> DeclarationGroups::declarations(uint32_t group) const {
  if (group >= groupCount()) return {};
  return std::span<const Declaration* const>(entryDeclarations_)
      .subspan(starts_[group], starts_[group + 1] - starts_[group]);
}

std::span<const int16_t> DeclarationGroups::ids(uint32_t group) const {
  if (group >= groupCount()) return {};
  return std::span<const int16_t>(entryIds_).subspan(starts_[group],
                                                     starts_[group + 1] - starts_[group]);
}

DeclarationGroups::DeclarationGroups(std::span<Rule* const> rules) {
  // First pass, over the rules in document order: every declaration with
  // its id, in that order; the group of every text that a selector matches;
  // and which rules go into which group (each rule once per group).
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
  selectorOrder_.reserve(selectorCount);
  groupOfSelector_.reserve(selectorCount);
  groupOfText_.reserve(rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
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
      selectorOrder_.push_back(selector);
      bool ownText = true;  // the first text added is the selector's own
      addMatchedTexts(*selector, [&](std::string_view text) {
        bool added = false;
        const uint32_t group = groupOfText_.add(text, added);
        if (added) tallies.push_back({0, i});
        if (ownText) groupOfSelector_.push_back(group);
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
  starts_.resize(tallies.size() + 1);
  std::size_t total = 0;
  for (std::size_t g = 0; g < tallies.size(); ++g) {
    starts_[g] = total;
    total += tallies[g].size;
    tallies[g].size = starts_[g];  // from here on: the group's next free entry
  }
  starts_[tallies.size()] = total;
  entryDeclarations_.resize(total);
  entryIds_.resize(total);
  for (const Member& member : members) {
    std::size_t& at = tallies[member.group].size;
    const auto from = static_cast<std::ptrdiff_t>(member.first);
    const auto to = static_cast<std::ptrdiff_t>(member.first + member.count);
    std::copy(sheetDeclarations.begin() + from, sheetDeclarations.begin() + to,
              entryDeclarations_.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(sheetIds.begin() + from, sheetIds.begin() + to,
              entryIds_.begin() + static_cast<std::ptrdiff_t>(at));
    at += member.count;
  }
}

void Stylesheet::clearStyleCache() {
  while (!styleCache.empty()) styleCache.erase(styleCache.begin());
}

}  // namespace cssfilter
