/*
 * Compares, replaces and prints declarations; the value is handled as a view throughout, and only
 * toText builds a new string.
 */
#include "model/declaration.h"

#include "model/properties.h"
#include "model/text.h"

namespace cssfilter {

bool Declaration::equals(const Declaration& other) const {
  return propertyId == other.propertyId && propertyValue == other.propertyValue;
}

bool Declaration::valueIs(const char* text) const {
  if (text == nullptr) return false;
  const std::string_view other(text);
  if (other.size() != propertyValue.size()) return false;
  // The sizes are equal here, so one index is valid in both views.
  for (size_t i = 0; i < other.size(); ++i) {
    if (toLowerChar(other[i]) != toLowerChar(propertyValue[i])) return false;
  }
  return true;
}

void Declaration::set(int16_t id, std::string_view value) {
  propertyValue = value;
  propertyId = id;
}

void Declaration::set(const DeclarationPair& pair) {
  propertyValue = pair.second;
  propertyId = pair.first;
}

std::string Declaration::toText() const {
  const char* name = propertyName(propertyId);
  // Tested before the string is built, because std::string must not be constructed from a null
  // pointer.
  if (name == nullptr) return {};
  std::string text(name);
  text += ": ";
  text += propertyValue;
  return text;
}

}  // namespace cssfilter
