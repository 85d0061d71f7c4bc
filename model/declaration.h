// A declaration: one property id with its value text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/small_pool.h"

namespace cssfilter {

// (property id, value text)
using DeclarationPair = std::pair<int16_t, std::string>;

class Declaration {
public:
  // `value` must not be null.
  Declaration(int16_t id, const char* value);
  // Takes the text over.
  Declaration(int16_t id, std::string&& value);
  // Copies the bytes of the view.
  Declaration(int16_t id, std::string_view value) : propertyId(id), propertyValue(value) {}
  Declaration(const Declaration& other);
  Declaration& operator=(const Declaration& other);
  virtual ~Declaration();
  // Parsing makes one of these per declaration: they come from a pool.
  CSSFILTER_POOLED_ALLOCATION

  // Same property id and the same value bytes.
  virtual bool equals(const Declaration& other) const;
  // The value equals `text` apart from the case of ASCII letters.
  virtual bool valueIs(const char* text) const;

  int16_t& id() { return propertyId; }
  const int16_t& id() const { return propertyId; }
  const std::string& value() const { return propertyValue; }
  DeclarationPair get() const;
  void set(int16_t id, const char* value);
  void set(const DeclarationPair& pair);
  // "name: value"; empty for an id that the property table does not know.
  std::string toText() const;

  int16_t propertyId;
  std::string propertyValue;
};

// background-color and color.
class ColorDecl : public Declaration {
public:
  using Declaration::Declaration;
  ~ColorDecl() override;
};

// display.
class DisplayDecl : public Declaration {
public:
  using Declaration::Declaration;
  ~DisplayDecl() override;
};

// A list of declarations that owns its elements and keeps their order.
using DeclarationList = std::vector<std::unique_ptr<Declaration>>;

}  // namespace cssfilter
