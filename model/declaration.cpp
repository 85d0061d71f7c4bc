#include "model/declaration.h"

#include "model/properties.h"
#include "model/text.h"

namespace cssfilter {

Declaration::Declaration(int16_t id, const char* value) : propertyId(id), propertyValue(value) {}

Declaration::Declaration(int16_t id, std::string&& value) : propertyId(id), propertyValue(std::move(value)) {}

Declaration::Declaration(const Declaration& other) = default;

Declaration& Declaration::operator=(const Declaration& other) {
  if (this != &other) {
    propertyId = other.propertyId;
    propertyValue = other.propertyValue;
  }
  return *this;
}

Declaration::~Declaration() = default;

bool Declaration::equals(const Declaration& other) const {
  return propertyId == other.propertyId && propertyValue == other.propertyValue;
}

bool Declaration::valueIs(const char* text) const {
  if (text == nullptr) return false;
  const std::string_view other(text);
  if (other.size() != propertyValue.size()) return false;
  for (size_t i = 0; i < other.size(); ++i) {
    if (toLowerChar(other[i]) != toLowerChar(propertyValue[i])) return false;
  }
  return true;
}

DeclarationPair Declaration::get() const { return {propertyId, propertyValue}; }

void Declaration::set(int16_t id, const char* value) {
  propertyValue = value;
  propertyId = id;
}

void Declaration::set(const DeclarationPair& pair) {
  propertyValue = pair.second;
  propertyId = pair.first;
}

std::string Declaration::toText() const {
  const char* name = propertyName(propertyId);
  if (name == nullptr) return {};
  return std::string(name) + ": " + propertyValue;
}

ColorDecl::~ColorDecl() = default;
DisplayDecl::~DisplayDecl() = default;

}  // namespace cssfilter
