#include "import/current_style.h"

#include <algorithm>

#include "model/color.h"

namespace cssfilter {

CurrentStyle::CurrentStyle(const DeclarationGroups& groups, uint32_t group)
    : ids_(groups.ids(group)), declarations_(groups.declarations(group)) {
  // Later declarations win without a value being copied: walking from the
  // last declaration back, the first one met of a property is kept. Only
  // the kept declarations are read, all in this one loop, whose reads do not
  // wait for one another.
  for (std::size_t n = ids_.size(); n-- > 0;) {
    const int16_t id = ids_[n];
    if (id < 0 || static_cast<std::size_t>(id) >= kPropertyCount) continue;  // never read
    const std::string_view*& value = values_[static_cast<std::size_t>(id)];
    if (value == nullptr) value = &declarations_[n]->propertyValue;
  }
}

std::string_view CurrentStyle::valueText(int16_t propertyId) const {
  if (propertyId < 0 || static_cast<std::size_t>(propertyId) >= kPropertyCount) return {};
  const std::string_view* value = values_[static_cast<std::size_t>(propertyId)];
  return value == nullptr ? std::string_view() : *value;
}

int32_t CurrentStyle::valueKeyword(int16_t propertyId) const {
  const std::string_view value = valueText(propertyId);
  if (value.empty()) return -1;
  return lookupValueKeyword(value);
}

int32_t CurrentStyle::readColor(int16_t propertyId, std::string_view* alphaText) const {
  const std::string_view value = valueText(propertyId);
  std::string_view alpha;
  const int32_t color = value.empty() ? -1 : parseColor(value, alpha);
  if (alphaText) *alphaText = alpha;
  return color;
}

SideDeclarations CurrentStyle::lastPerSide(const std::array<int16_t, 4>& sideIds,
                                           bool skipEmpty) const {
  SideDeclarations last{};
  // Walking from the end, the first one met is taken; the walk ends when
  // every side has its declaration. Most ids are told apart by the range.
  const auto [lowest, highest] = std::minmax_element(sideIds.begin(), sideIds.end());
  std::size_t found = 0;
  for (std::size_t n = ids_.size(); n-- > 0 && found < 4;) {
    const int16_t id = ids_[n];
    if (id < *lowest || id > *highest) continue;
    for (std::size_t side = 0; side < 4; ++side) {
      if (id != sideIds[side]) continue;
      if (last[side] == nullptr && !(skipEmpty && declarations_[n]->value().empty())) {
        last[side] = declarations_[n];
        ++found;
      }
      break;
    }
  }
  return last;
}

}  // namespace cssfilter
