/*
 * Makes the model's objects inside the caller's arena. The overloads for C strings reduce their
 * arguments to views and pass them on; the view overloads place the text in the arena first and
 * then build the object on that copy, so the caller's buffer may go afterwards. Compound selectors
 * are one text plus the position of its mark, and declarations pass through makeDeclarationNoNul,
 * which picks the class. The factory itself has no state, so calls depend only on their arguments.
 */
#include "model/factory.h"

#include <cassert>

#include "model/properties.h"
#include "model/text.h"

namespace cssfilter {

namespace {

// A string_view must not be built from a null pointer, so null becomes an empty view here.
std::string_view orEmpty(const char* text) {
  return text ? std::string_view(text) : std::string_view();
}

// `a`, `mark` and `b` in one text of the arena.
std::string_view joined(Arena& arena, std::string_view a, char mark, std::string_view b) {
  // The extra byte is for the mark; no NUL is added, so the text is only usable with its length.
  char* text = arena.allocateArray<char>(a.size() + 1 + b.size());
  a.copy(text, a.size());
  text[a.size()] = mark;
  b.copy(text + a.size() + 1, b.size());
  return std::string_view(text, a.size() + 1 + b.size());
}

}  // namespace

CssFactory& CssFactory::instance() {
  // It holds nothing: made at compile time, it needs no guard and no destructor.
  static constinit CssFactory factory;
  return factory;
}

SimpleSelector* CssFactory::makeSimpleSelector(Arena& arena, const char* name) {
  return makeSimpleSelector(arena, orEmpty(name));
}

SimpleSelector* CssFactory::makeSimpleSelector(Arena& arena, const char* a, const char* b) {
  const std::string_view first = orEmpty(a);
  const std::string_view second = orEmpty(b);
  // Both parts are written straight into one arena block, so no temporary string is needed.
  char* text = arena.allocateArray<char>(first.size() + second.size());
  first.copy(text, first.size());
  second.copy(text + first.size(), second.size());
  return arena.make<SimpleSelector>(std::string_view(text, first.size() + second.size()));
}

SimpleSelector* CssFactory::makeSimpleSelector(Arena& arena, std::string_view name) {
  return arena.make<SimpleSelector>(arena.copy(name));
}

WildcardSelector* CssFactory::makeWildcardSelector(Arena& arena) {
  return arena.make<WildcardSelector>();
}

DotSelector* CssFactory::makeDotSelector(Arena& arena, const char* element, const char* className) {
  // The explicit views select the other overload; passing the pointers on would call this function
  // again. Neither may be null, as there is no orEmpty here.
  return makeDotSelector(arena, std::string_view(element), std::string_view(className));
}

HashSelector* CssFactory::makeHashSelector(Arena& arena, const char* element, const char* idName) {
  return makeHashSelector(arena, std::string_view(element), std::string_view(idName));
}

DotSelector* CssFactory::makeDotSelector(Arena& arena, std::string_view element,
                                         std::string_view className) {
  // The element's length is also the position of the '.': "p" and "note" give "p.note" with mark
  // 1, and an empty element gives mark 0.
  return arena.make<DotSelector>(joined(arena, element, '.', className), element.size());
}

HashSelector* CssFactory::makeHashSelector(Arena& arena, std::string_view element,
                                           std::string_view idName) {
  return arena.make<HashSelector>(joined(arena, element, '#', idName), element.size());
}

// Here mark is taken as given, so the caller must pass the index of the '.' within text.
DotSelector* CssFactory::makeDotSelectorOfText(Arena& arena, std::string_view text,
                                               std::size_t mark) {
  return arena.make<DotSelector>(arena.copy(text), mark);
}

HashSelector* CssFactory::makeHashSelectorOfText(Arena& arena, std::string_view text,
                                                 std::size_t mark) {
  return arena.make<HashSelector>(arena.copy(text), mark);
}

ContextualSelector* CssFactory::makeContextualSelector(Arena& arena, SelectorList* chain,
                                                       Selector* last) {
  // Checked before anything is allocated, so a refused call leaves the arena and both arguments
  // untouched.
  if (chain == nullptr || last == nullptr) return nullptr;
  return arena.make<ContextualSelector>(arena, chain, last);
}

Declaration* CssFactory::makeDeclaration(Arena& arena, int16_t propertyId, const char* value) {
  if (value == nullptr) return nullptr;
  return makeDeclaration(arena, propertyId, std::string_view(value));
}

Declaration* CssFactory::makeDeclaration(Arena& arena, int16_t propertyId, std::string_view value) {
  // Without a NUL, find returns npos and substr keeps the whole value.
  return makeDeclarationNoNul(arena, propertyId, value.substr(0, value.find('\0')));
}

Declaration* CssFactory::makeDeclarationNoNul(Arena& arena, int16_t propertyId,
                                              std::string_view value) {
  assert(value.find('\0') == std::string_view::npos);
  // The quotes go before the copy, so the arena receives only the text that is kept.
  const std::string_view text = arena.copy(unquoted(value));
  // The id alone decides the class; an id without a case of its own becomes a plain Declaration
  // and is not refused.
  switch (propertyId) {
    case kPropBackgroundColor:
    case kPropColor: return arena.make<ColorDecl>(propertyId, text);
    case kPropDisplay: return arena.make<DisplayDecl>(propertyId, text);
    default: return arena.make<Declaration>(propertyId, text);
  }
}

SelectorList* CssFactory::newSelectorList(Arena& arena) { return arena.make<SelectorList>(arena); }

DeclarationList* CssFactory::newDeclarationList(Arena& arena) {
  return arena.make<DeclarationList>(arena);
}

Rule* CssFactory::makeRule(Arena& arena, SelectorList* selectors, DeclarationList* declarations) {
  return arena.make<Rule>(arena, selectors, declarations);
}

Rule* CssFactory::makeRule(Arena& arena) { return arena.make<Rule>(arena); }

// Passes addresses of existing objects, so the rule's constructor cannot see a null list on this
// path.
Rule* CssFactory::makeRule(Arena& arena, SelectorList& selectors, DeclarationList& declarations) {
  return arena.make<Rule>(arena, &selectors, &declarations);
}

}  // namespace cssfilter
