// A declaration: one property id with its value text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/arena.h"

namespace cssfilter {

// (property id, value text)
using DeclarationPair = std::pair<int16_t, std::string_view>;

// The value text is a view: of the job's arena for every declaration that
// the factory makes, so a declaration needs no destructor and goes with the
// arena that holds it.
class Declaration {
 public:
  Declaration(int16_t id, std::string_view value) : propertyId(id), propertyValue(value) {}

  // Same property id and the same value bytes.
  virtual bool equals(const Declaration& other) const;
  // The value equals `text` apart from the case of ASCII letters.
  virtual bool valueIs(const char* text) const;

  int16_t& id() { return propertyId; }
  const int16_t& id() const { return propertyId; }
  std::string_view value() const { return propertyValue; }
  DeclarationPair get() const { return {propertyId, propertyValue}; }
  // Replace both fields; the text is viewed, not copied, so it must live as
  // long as the declaration.
  void set(int16_t id, std::string_view value);
  void set(const DeclarationPair& pair);
  // "name: value"; empty for an id that the property table does not know.
  std::string toText() const;

  int16_t propertyId;
  std::string_view propertyValue;
};

// background-color and color.
class ColorDecl : public Declaration {
 public:
  using Declaration::Declaration;
};

// display.
class DisplayDecl : public Declaration {
 public:
  using Declaration::Declaration;
};

static_assert(std::is_trivially_destructible_v<ColorDecl> &&
              std::is_trivially_destructible_v<DisplayDecl>);

// A list of declarations in their order; they and the list live in an arena.
using DeclarationList = ArenaVector<Declaration*>;

}  // namespace cssfilter
