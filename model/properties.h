// The property and value-keyword vocabularies with their fixed ids, and the
// lookups in both directions. Both tables are constant data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace cssfilter {

struct PropertyEntry {
  const char* name;          // lowercase
  int32_t id;                // 0..103
  const char* initialValue;  // "" when the property has none
  int32_t inherited;         // 1 for an inherited property, else 0
};

struct ValueKeywordEntry {
  const char* name;  // lowercase
  int32_t id;        // 1..174
};

// Property ids: a row's position in model/property_list.h, which is also
// the position of its name in the byte-wise sorted list.
enum PropertyId : int16_t {
#define CSSFILTER_PROPERTY(constant, name, initialValue, inherited, valueRule) constant,
#include "model/property_list.h"
};

// Value keyword ids: a row's position in model/value_keyword_list.h,
// counted from 1.
enum ValueKeywordId : int32_t {
  kValBeforeFirst = 0,  // no keyword's id
#define CSSFILTER_VALUE_KEYWORD(constant, keyword) constant,
#include "model/value_keyword_list.h"
};

// Entries in id order.
inline constexpr PropertyEntry propertyTable[] = {
#define CSSFILTER_PROPERTY(constant, name, initialValue, inherited, valueRule) \
  {name, constant, initialValue, inherited},
#include "model/property_list.h"
};

// Entries in id order.
inline constexpr ValueKeywordEntry valueKeywordTable[] = {
#define CSSFILTER_VALUE_KEYWORD(constant, keyword) {keyword, constant},
#include "model/value_keyword_list.h"
};

inline constexpr size_t kPropertyCount = std::size(propertyTable);
inline constexpr size_t kValueKeywordCount = std::size(valueKeywordTable);
inline constexpr int16_t kNoProperty = -1;
inline constexpr int32_t kNoValueKeyword = -1;

// Exact, byte-for-byte lookups of a text of `length` bytes; null when
// absent. Constant time, no allocation.
const PropertyEntry* findPropertyEntry(const char* name, size_t length);
const ValueKeywordEntry* findValueKeywordEntry(const char* text, size_t length);

// The id of `name` after folding it to lower case; -1 when unknown, 0 for null.
int16_t lookupProperty(const char* name);
// The same for the bytes of a view (which need no terminator); -1 when unknown.
int16_t lookupPropertyName(std::string_view name);
// The id of `text` exactly as written (no case folding); -1 when unknown.
int32_t lookupValueKeyword(const char* text);
// The same for the bytes of a view.
int32_t lookupValueKeyword(std::string_view text);

// Reverse lookups: null for an id outside 0..103.
const char* propertyName(int16_t propertyId);
const char* propertyInitialValue(int16_t propertyId);
// A copy of propertyInitialValue, or "" when that is null.
std::string initialValueText(int16_t propertyId);
// The inherited flag of `name` as written (no case folding); false when unknown.
bool propertyInherited(const char* name);

}  // namespace cssfilter
