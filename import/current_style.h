// The style of one selector text as the attribute steps read it: the
// declarations of every rule that selects the text, in rule order, and per
// property the value of the last of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "model/declaration.h"
#include "model/properties.h"
#include "model/stylesheet.h"

namespace cssfilter {

// Per side, in side order (left, top, right, bottom): a declaration or null.
using SideDeclarations = std::array<const Declaration*, 4>;

class CurrentStyle {
 public:
  // The style of the texts of `group` (kNoGroup: a style without
  // declarations). It views the groups' declarations, which the style sheet
  // owns.
  CurrentStyle(const DeclarationGroups& groups, uint32_t group);

  // No rule selects the text, or none of its rules has a declaration.
  bool empty() const { return ids_.empty(); }
  // The value text of the property, or "" when the style has none.
  std::string_view valueText(int16_t propertyId) const;
  // The value keyword of the property's text as written, or -1 when it has
  // none or the text is no keyword.
  int32_t valueKeyword(int16_t propertyId) const;
  // The colour of the property's value, or -1; `alphaText` receives the
  // alpha of an rgba() value, a view of the value.
  int32_t readColor(int16_t propertyId, std::string_view* alphaText = nullptr) const;
  // Per side: the last declaration of the side's property of `sideIds`
  // (with a non-empty value when `skipEmpty`), or null.
  SideDeclarations lastPerSide(const std::array<int16_t, 4>& sideIds, bool skipEmpty) const;

  // The declarations in rule order, and their property ids alongside.
  std::span<const Declaration* const> declarations() const { return declarations_; }
  std::span<const int16_t> ids() const { return ids_; }

 private:
  std::span<const int16_t> ids_;
  std::span<const Declaration* const> declarations_;
  // Per property id, the value of its last declaration; null for none.
  std::array<const std::string_view*, kPropertyCount> values_{};
};

}  // namespace cssfilter
