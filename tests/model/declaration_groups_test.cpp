// The declaration groups, and getStyle and getDeclarations over them, must
// give exactly what asking every rule in document order gives: the same
// declarations, in the same order, each rule once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/factory.h"
#include "model/stylesheet.h"

namespace cssfilter {
namespace {

// The plain resolution: every rule asked whether it matches a query selector
// of `name`, in document order; the declarations of each matching rule.
std::vector<const Declaration*> scanDeclarations(const Stylesheet& sheet, std::string_view name) {
  const SimpleSelector query(name);
  std::vector<const Declaration*> found;
  for (const Rule* rule : sheet.rules) {
    if (rule == nullptr || !rule->matches(&query)) continue;
    for (const Declaration* declaration : rule->declarations) {
      if (declaration) found.push_back(declaration);
    }
  }
  return found;
}

// Their merge, a later declaration of a property replacing an earlier one.
StyleValues scanStyle(const Stylesheet& sheet, std::string_view name) {
  StyleValues values;
  for (const Declaration* declaration : scanDeclarations(sheet, name))
    values[declaration->id()] = declaration->value();
  return values;
}

// Names that differ in case, by a blank or by one character, and the
// texts that a chain answers to.
const std::vector<std::string> kNames = {"p",    "P",   "p ",    "p.a", "p.A", "p#a",   "*", "h1",
                                         "h1.x", "div", "div p", "",    "li",  "ul li", "x"};

Selector* makeSelector(Arena& arena, std::mt19937& random) {
  CssFactory& factory = CssFactory::instance();
  switch (random() % 6) {
    case 0: return factory.makeWildcardSelector(arena);
    case 1: return factory.makeDotSelector(arena, "p", random() % 2 ? "a" : "A");
    case 2: return factory.makeHashSelector(arena, "p", "a");
    case 3: {
      // A chain answers to its own (empty) text and to its last selector's.
      SelectorList* chain = factory.newSelectorList(arena);
      chain->push_back(CssFactory::makeSimpleSelector(arena, "ul"));
      Selector* last =
          CssFactory::makeSimpleSelector(arena, kNames[random() % kNames.size()].c_str());
      return factory.makeContextualSelector(arena, chain, last);
    }
    default: return CssFactory::makeSimpleSelector(arena, kNames[random() % kNames.size()].c_str());
  }
}

// A rule in the arena of `sheet`, now and then with a null selector or a
// null declaration.
Rule* makeRule(Stylesheet& sheet, std::mt19937& random, int serial) {
  Arena& arena = sheet.arena();
  SelectorList* selectors = CssFactory::instance().newSelectorList(arena);
  const unsigned count = random() % 4;  // an empty list now and then
  for (unsigned i = 0; i < count; ++i) selectors->push_back(makeSelector(arena, random));
  DeclarationList* declarations = CssFactory::instance().newDeclarationList(arena);
  const unsigned decls = 1 + random() % 3;
  for (unsigned i = 0; i < decls; ++i) {
    const auto id = static_cast<int16_t>(1 + random() % 6);
    declarations->push_back(
        CssFactory::makeDeclaration(arena, id, std::to_string(serial * 10 + i).c_str()));
  }
  Rule* rule = CssFactory::instance().makeRule(arena, selectors, declarations);
  if (random() % 8 == 0) rule->selectors.push_back(nullptr);
  if (random() % 8 == 0) {  // a null declaration first
    rule->declarations.push_back(nullptr);
    std::rotate(rule->declarations.begin(), rule->declarations.end() - 1, rule->declarations.end());
  }
  return rule;
}

// The names of kNames and every selector text of the sheet.
std::vector<std::string> namesOf(const Stylesheet& sheet) {
  std::vector<std::string> names = kNames;
  for (const Rule* rule : sheet.rules) {
    if (rule == nullptr) continue;
    for (const Selector* selector : rule->selectors) {
      if (selector) names.emplace_back(selector->text());
    }
  }
  return names;
}

void expectResolvedAsTheScan(Stylesheet& sheet, const std::string& name) {
  const std::vector<const Declaration*> scanned = scanDeclarations(sheet, name);
  const DeclarationGroups& groups = sheet.declarationGroups();
  const uint32_t group = groups.find(name);
  if (scanned.empty()) {
    EXPECT_TRUE(groups.declarations(group).empty()) << "name '" << name << "'";
  } else {
    ASSERT_NE(group, DeclarationGroups::kNoGroup) << "name '" << name << "'";
  }
  const auto declarations = groups.declarations(group);
  const auto ids = groups.ids(group);
  ASSERT_EQ(declarations.size(), scanned.size()) << "name '" << name << "'";
  ASSERT_EQ(ids.size(), scanned.size());
  for (std::size_t i = 0; i < scanned.size(); ++i) {
    EXPECT_EQ(declarations[i], scanned[i]) << "name '" << name << "' #" << i;
    EXPECT_EQ(ids[i], scanned[i]->id());
  }
  EXPECT_EQ(sheet.getDeclarations(name.c_str()), scanned) << "name '" << name << "'";
  EXPECT_EQ(sheet.getStyle(name.c_str())->values, scanStyle(sheet, name))
      << "name '" << name << "'";
}

TEST(DeclarationGroupsTest, ResolveAsTheScanOnRandomSheets) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    Stylesheet sheet;
    const int rules = static_cast<int>(random() % 40);
    for (int i = 0; i < rules; ++i) {
      sheet.addRule(makeRule(sheet, random, i));
      if (random() % 10 == 0) sheet.rules.push_back(nullptr);
    }
    for (const std::string& name : namesOf(sheet)) expectResolvedAsTheScan(sheet, name);

    // The selectors' groups follow the sheet's selectors.
    const DeclarationGroups& groups = sheet.declarationGroups();
    std::size_t next = 0;
    for (const Rule* rule : sheet.rules) {
      if (!rule) continue;
      for (const Selector* selector : rule->selectors) {
        if (!selector) continue;
        ASSERT_LT(next, groups.selectors().size());
        EXPECT_EQ(groups.selectors()[next], selector);
        EXPECT_EQ(groups.selectorGroups()[next++], groups.find(selector->text()));
      }
    }
    EXPECT_EQ(next, groups.selectorGroups().size());
    if (HasFailure()) FAIL() << "seed " << seed;
  }
}

TEST(DeclarationGroupsTest, RulesAddedAfterALookupAreFound) {
  std::mt19937 random(7);
  Stylesheet sheet;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) sheet.addRule(makeRule(sheet, random, round * 10 + i));
    sheet.clearStyleCache();
    for (const std::string& name : namesOf(sheet)) expectResolvedAsTheScan(sheet, name);
    if (HasFailure()) FAIL() << "round " << round;
  }
}

// Numbers follow the first additions, survive the table's growth and tell
// apart texts that differ in one byte, in length or after a zero byte.
TEST(TextNumberingTest, NumbersEachDistinctTextOnce) {
  TextNumbering numbering;
  std::vector<std::string> texts = {
      "", "p", "P", "p ", std::string("p\0a", 3), std::string("p\0b", 3)};
  for (int i = 0; i < 300; ++i) texts.push_back("c" + std::to_string(i));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bool added = false;
    EXPECT_EQ(numbering.add(texts[i], added), i) << i;
    EXPECT_TRUE(added);
  }
  EXPECT_EQ(numbering.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bool added = true;
    EXPECT_EQ(numbering.add(texts[i], added), i);
    EXPECT_FALSE(added);
    EXPECT_EQ(numbering.find(texts[i]), i);
  }
  EXPECT_EQ(numbering.find("c300"), TextNumbering::kNone);
  EXPECT_EQ(numbering.find(std::string("p\0", 2)), TextNumbering::kNone);
  EXPECT_EQ(TextNumbering().find("p"), TextNumbering::kNone);
}

}  // namespace
}  // namespace cssfilter
