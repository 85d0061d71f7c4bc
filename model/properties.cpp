/*
 * Maps property names and value keywords to their table rows and ids, and property ids back to
 * names and initial values. Two hash tables built at compile time yield a position, which indexes
 * the matching constant table; the way back is a plain array access after a range check. Both
 * directions rely on a property's id being its row position. The pointers returned refer to
 * constant data, so callers never free them.
 */
#include "model/properties.h"

#include <array>
#include <cstring>
#include <string_view>

#include "model/name_table.h"

namespace cssfilter {

namespace {

// The strict comparison also rejects a name that appears twice.
constexpr bool namesAreSorted() {
  for (size_t i = 1; i < kPropertyCount; ++i)
    if (!(std::string_view(propertyTable[i - 1].name) < std::string_view(propertyTable[i].name)))
      return false;
  return true;
}
// A property's id, the position of its row, is the position of its name in
// byte-wise order.
static_assert(namesAreSorted());

template <class Entry, size_t N>
constexpr std::array<std::string_view, N> namesOf(const Entry (&table)[N]) {
  std::array<std::string_view, N> names{};
  for (size_t i = 0; i < N; ++i) names[i] = table[i].name;
  return names;
}

// Building the table checks the names: a capital letter, a duplicate or a name shorter than two
// bytes stops the build, as do 255 rows or more.
constexpr NameTable<kPropertyCount> kPropertyNames(namesOf(propertyTable));
constexpr NameTable<kValueKeywordCount> kKeywordNames(namesOf(valueKeywordTable));

// Null for an id outside the table, so kNoProperty from a failed lookup can be passed in.
const PropertyEntry* entryForId(int16_t propertyId) {
  if (propertyId < 0 || static_cast<size_t>(propertyId) >= kPropertyCount) return nullptr;
  return &propertyTable[propertyId];
}

}  // namespace

const PropertyEntry* findPropertyEntry(const char* name, size_t length) {
  if (name == nullptr) return nullptr;
  const int position = kPropertyNames.find(std::string_view(name, length));
  return position < 0 ? nullptr : &propertyTable[position];
}

const ValueKeywordEntry* findValueKeywordEntry(const char* text, size_t length) {
  if (text == nullptr) return nullptr;
  const int position = kKeywordNames.find(std::string_view(text, length));
  return position < 0 ? nullptr : &valueKeywordTable[position];
}

// Null gives 0, which is also the id of "background"; an unknown name gives -1.
int16_t lookupProperty(const char* name) {
  if (name == nullptr) return 0;
  return lookupPropertyName(std::string_view(name));
}

// Unlike the other lookups here, this one folds case: "COLOR" gives 32, while findPropertyEntry
// finds only "color".
int16_t lookupPropertyName(std::string_view name) {
  // A position is the property's id.
  return static_cast<int16_t>(kPropertyNames.findFolded(name));
}

int32_t lookupValueKeyword(const char* text) {
  if (text == nullptr) return kNoValueKeyword;
  return lookupValueKeyword(std::string_view(text));
}

int32_t lookupValueKeyword(std::string_view text) {
  const int position = kKeywordNames.find(text);
  // Keyword ids count from 1, so the id is read from the row; the position would be one too low.
  return position < 0 ? kNoValueKeyword : valueKeywordTable[position].id;
}

const char* propertyName(int16_t propertyId) {
  const PropertyEntry* entry = entryForId(propertyId);
  return entry ? entry->name : nullptr;
}

const char* propertyInitialValue(int16_t propertyId) {
  const PropertyEntry* entry = entryForId(propertyId);
  return entry ? entry->initialValue : nullptr;
}

// An unknown id and a property without an initial value both give ""; propertyInitialValue tells
// them apart by returning null for the first.
std::string initialValueText(int16_t propertyId) {
  const char* value = propertyInitialValue(propertyId);
  return value ? std::string(value) : std::string();
}

bool propertyInherited(const char* name) {
  if (name == nullptr) return false;
  const PropertyEntry* entry = findPropertyEntry(name, std::strlen(name));
  return entry != nullptr && entry->inherited != 0;
}

}  // namespace cssfilter
