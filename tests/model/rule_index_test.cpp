// The index of selector texts must find exactly the rules that the scan of
// every rule finds, in the same order, each once.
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

// Names that differ in case, by a blank or by one character, and the
// texts that a chain answers to.
const std::vector<std::string> kNames = {"p",    "P",   "p ",    "p.a", "p.A", "p#a",   "*", "h1",
                                         "h1.x", "div", "div p", "",    "li",  "ul li", "x"};

// The default covers the draws 4 and 5, so simple selectors come up twice as often as each other
// kind. The number and order of draws depend only on the generator's state, which lets two equal
// generators build equal selectors in two arenas.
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

// A rule in the arena of `sheet`.
Rule* makeRule(Stylesheet& sheet, std::mt19937& random, int serial) {
  // Everything a rule consists of is made in the arena of its own sheet, so comparing two sheets
  // takes two separately built rules.
  Arena& arena = sheet.arena();
  SelectorList* selectors = CssFactory::instance().newSelectorList(arena);
  const unsigned count = random() % 4;  // an empty list now and then
  for (unsigned i = 0; i < count; ++i) selectors->push_back(makeSelector(arena, random));
  DeclarationList* declarations = CssFactory::instance().newDeclarationList(arena);
  const unsigned decls = 1 + random() % 3;
  for (unsigned i = 0; i < decls; ++i) {
    // Only six ids, so rules often set the same property and the order of merging shows in
    // getStyle.
    const auto id = static_cast<int16_t>(1 + random() % 6);
    // The value is unique within a sheet as long as serials are, because i stays below 3: serial
    // 12 gives "120" to "122". A declaration from the wrong rule or place therefore shows.
    declarations->push_back(
        CssFactory::makeDeclaration(arena, id, std::to_string(serial * 10 + i).c_str()));
  }
  return CssFactory::instance().makeRule(arena, selectors, declarations);
}

// The two sheets hold separate copies, so declarations are compared with equals and not by
// address. A failed ASSERT leaves only this helper; the calling loop has to ask HasFailure.
void expectSameResolution(Stylesheet& indexed, Stylesheet& scanned, const std::string& name) {
  const std::vector<const Declaration*> a = indexed.getDeclarations(name.c_str());
  const std::vector<const Declaration*> b = scanned.getDeclarations(name.c_str());
  ASSERT_EQ(a.size(), b.size()) << "name '" << name << "'";
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(a[i]->equals(*b[i])) << "name '" << name << "' #" << i;
  EXPECT_EQ(indexed.getStyle(name.c_str())->values, scanned.getStyle(name.c_str())->values)
      << "name '" << name << "'";
}

TEST(RuleIndexTest, FindsTheRulesOfTheScanOnRandomSheets) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    // Equal seeds make both generators yield the same rules, provided each draw from one is
    // matched by a draw from the other.
    std::mt19937 a(seed), b(seed);
    Stylesheet indexed, scanned;
    scanned.ruleLookup = RuleLookup::Scan;
    const int rules = static_cast<int>(a() % 40);
    // Discards the draw that a spent on the number of rules; without it the two sheets would
    // differ from the first rule on.
    b();
    for (int i = 0; i < rules; ++i) {
      indexed.addRule(makeRule(indexed, a, i));
      scanned.addRule(makeRule(scanned, b, i));
    }
    for (const std::string& name : kNames) expectSameResolution(indexed, scanned, name);
    // Stops at the first failing seed and names it, so that the sheet can be built again.
    if (HasFailure()) FAIL() << "seed " << seed;
  }
}

// Every group holds the very declarations that the scan finds for its text,
// and the selectors' groups follow the sheet's selectors; null rules,
// selectors and declarations are left out.
TEST(RuleIndexTest, DeclarationGroupsHoldWhatTheScanFinds) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    Stylesheet sheet;
    // Makes getDeclarations below the reference that the groups are held against.
    sheet.ruleLookup = RuleLookup::Scan;
    const int rules = static_cast<int>(random() % 40);
    for (int i = 0; i < rules; ++i) {
      Rule* rule = makeRule(sheet, random, i);
      if (random() % 8 == 0) rule->selectors.push_back(nullptr);
      if (random() % 8 == 0) {  // a null declaration first
        DeclarationList& declarations = rule->declarations;
        declarations.push_back(nullptr);
        // Moves the null just appended to the front and keeps the rest in order: [a, b, null]
        // becomes [null, a, b].
        std::rotate(declarations.begin(), declarations.end() - 1, declarations.end());
      }
      sheet.addRule(rule);
      if (random() % 10 == 0) sheet.rules.push_back(nullptr);
    }
    // Taken once the sheet is complete, as the checks below expect groups for all of its rules.
    const DeclarationGroups groups = sheet.groupDeclarations();
    for (const std::string& name : kNames) {
      const std::vector<const Declaration*> scanned = sheet.getDeclarations(name.c_str());
      const uint32_t group = groups.find(name);
      // A missing group is right only if the scan found nothing either.
      if (group == DeclarationGroups::kNoGroup) {
        EXPECT_TRUE(scanned.empty()) << "name '" << name << "'";
        continue;
      }
      // The two sequences run in parallel: ids[i] belongs to declarations[i].
      const auto declarations = groups.declarations(group);
      const auto ids = groups.ids(group);
      ASSERT_EQ(declarations.size(), scanned.size()) << "name '" << name << "'";
      ASSERT_EQ(ids.size(), scanned.size());
      for (std::size_t i = 0; i < scanned.size(); ++i) {
        // Both sides come from one sheet, so the pointers themselves must agree.
        EXPECT_EQ(declarations[i], scanned[i]) << "name '" << name << "' #" << i;
        EXPECT_EQ(ids[i], scanned[i]->id());
      }
    }
    // Counts the non-null selectors across all rules in document order, which is the position of
    // each one's group.
    std::size_t next = 0;
    for (const auto& rule : sheet.rules) {
      if (!rule) continue;
      for (const auto& selector : rule->selectors) {
        if (!selector) continue;
        ASSERT_LT(next, groups.selectorGroups().size());
        EXPECT_EQ(groups.selectorGroups()[next++], groups.find(selector->text()));
      }
    }
    // No groups may be left over beyond the sheet's selectors.
    EXPECT_EQ(next, groups.selectorGroups().size());
    if (HasFailure()) FAIL() << "seed " << seed;
  }
}

// Numbers follow the first additions, survive the table's growth and tell
// apart texts that differ in one byte, in length or after a zero byte.
TEST(TextNumberingTest, NumbersEachDistinctTextOnce) {
  TextNumbering numbering;
  // The explicit lengths are needed, since a string built from the bare literal would end at the
  // zero byte and give "p" again.
  std::vector<std::string> texts = {
      "", "p", "P", "p ", std::string("p\0a", 3), std::string("p\0b", 3)};
  for (int i = 0; i < 300; ++i) texts.push_back("c" + std::to_string(i));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Starts as the opposite of the expected answer, here and in the second loop, so add must
    // really write it.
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
  // The last text added was "c299". The two bytes below begin two of the added texts without being
  // one themselves.
  EXPECT_EQ(numbering.find("c300"), TextNumbering::kNone);
  EXPECT_EQ(numbering.find(std::string("p\0", 2)), TextNumbering::kNone);
  // A numbering without any text must also answer a lookup.
  EXPECT_EQ(TextNumbering().find("p"), TextNumbering::kNone);
}

TEST(RuleIndexTest, ARuleNamingATextTwiceCountsOnce) {
  Stylesheet sheet;
  Arena& arena = sheet.arena();
  SelectorList selectors(arena);
  selectors.push_back(CssFactory::makeSimpleSelector(arena, "p"));
  selectors.push_back(CssFactory::makeSimpleSelector(arena, "p"));
  DeclarationList declarations(arena);
  // Id 32 is "color" in the property table.
  declarations.push_back(CssFactory::makeDeclaration(arena, 32, "red"));
  sheet.addRule(CssFactory::instance().makeRule(arena, selectors, declarations));
  // Both selectors match the query, yet the rule's one declaration must not appear twice.
  EXPECT_EQ(sheet.getDeclarations("p").size(), 1u);
}

TEST(RuleIndexTest, RulesAddedAfterALookupAreFound) {
  std::mt19937 random(7);
  Stylesheet indexed, scanned;
  scanned.ruleLookup = RuleLookup::Scan;
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) {
      // Copied before the draw, so both sheets get the same rule; random itself moves on by one
      // rule and the copy is dropped.
      std::mt19937 copy = random;
      indexed.addRule(makeRule(indexed, random, round * 10 + i));
      scanned.addRule(makeRule(scanned, copy, round * 10 + i));
    }
    // The lookups of one round come before the next round's rules, so an index built over 10 rules
    // must take in the following 10. Only getDeclarations is compared here, not getStyle.
    for (const std::string& name : kNames) {
      const std::vector<const Declaration*> a = indexed.getDeclarations(name.c_str());
      const std::vector<const Declaration*> b = scanned.getDeclarations(name.c_str());
      ASSERT_EQ(a.size(), b.size()) << "round " << round << " name '" << name << "'";
      for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i]->equals(*b[i]));
    }
  }
}

}  // namespace
}  // namespace cssfilter
