/*
 * Checks how a Stylesheet resolves style names against its rules, and what becomes of the objects
 * it holds. Rules are built in the sheet's own arena and added in document order. getStyle merges
 * the declarations of the rules that match a name and caches the result, while getDeclarations
 * lists them unmerged. The cache does not follow later additions, so clearStyleCache must come
 * between a new rule and a fresh result. The tests near the end cover destruction.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/factory.h"
#include "model/stylesheet.h"

namespace cssfilter {
namespace {

constexpr int16_t kColor = 32;
constexpr int16_t kDisplay = 38;
constexpr int16_t kFontWeight = 47;

using Decls = std::vector<std::pair<int16_t, const char*>>;

// A rule in the arena of `sheet`.
Rule* makeRule(Stylesheet& sheet, std::initializer_list<const char*> names, const Decls& decls) {
  // Everything in the rule comes from the sheet's arena and so lives as long as the sheet. The two
  // lists are locals that the factory empties into the rule.
  Arena& arena = sheet.arena();
  SelectorList selectors(arena);
  for (const char* name : names) selectors.push_back(CssFactory::makeSimpleSelector(arena, name));
  DeclarationList declarations(arena);
  for (const auto& [id, value] : decls)
    declarations.push_back(CssFactory::makeDeclaration(arena, id, value));
  return CssFactory::instance().makeRule(arena, selectors, declarations);
}

// For "p" the color goes from red to blue across rules, the font weight from bold to normal within
// one rule, and the display value survives from the first. The rules for "p.note" and "P" add
// nothing to it, as names match by exact text.
TEST(StylesheetTest, LaterDeclarationsWinInDocumentOrder) {
  Stylesheet sheet;
  sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "red"}, {kDisplay, "block"}}));
  sheet.addRule(makeRule(sheet, {"h1", "p"},
                         {{kColor, "blue"}, {kFontWeight, "bold"}, {kFontWeight, "normal"}}));
  sheet.addRule(makeRule(sheet, {"p.note"}, {{kColor, "green"}}));
  sheet.addRule(makeRule(sheet, {"P"}, {{kColor, "yellow"}}));
  sheet.addRule(nullptr);
  // Five calls leave four rules: the null one is ignored.
  ASSERT_EQ(sheet.rules.size(), 4u);

  const ResolvedStyle* p = sheet.getStyle("p");
  EXPECT_EQ(p->name, "p");
  EXPECT_EQ(p->values,
            (StyleValues{{kColor, "blue"}, {kDisplay, "block"}, {kFontWeight, "normal"}}));

  const ResolvedStyle* h1 = sheet.getStyle("h1");
  EXPECT_EQ(h1->values, (StyleValues{{kColor, "blue"}, {kFontWeight, "normal"}}));
  EXPECT_EQ(sheet.getStyle("p.note")->getValue(kColor), "green");
}

// A rule contributes its declarations once, however many of its selectors match: two "p" selectors
// and one declaration give a list of one.
TEST(StylesheetTest, RuleNamingAStyleTwiceCountsOnce) {
  Stylesheet sheet;
  sheet.addRule(makeRule(sheet, {"p", "p"}, {{kColor, "red"}}));
  EXPECT_EQ(sheet.getDeclarations("p").size(), 1u);
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "red");
}

TEST(StylesheetTest, StylesAreCachedByName) {
  Stylesheet sheet;
  sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "red"}}));
  const ResolvedStyle* first = sheet.getStyle("p");
  EXPECT_EQ(sheet.getStyle("p"), first);

  // A name that no rule matches gives an empty style, not null. That result is cached too, hence
  // the two entries counted below.
  const ResolvedStyle* none = sheet.getStyle("div");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->values.empty());
  EXPECT_EQ(sheet.getStyle("div"), none);
  EXPECT_EQ(sheet.styleCache.size(), 2u);

  // A rule added after a name was resolved does not change its cached result.
  sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "blue"}}));
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "red");
  // Without this call "p" would stay red. Pointers fetched earlier, such as `first`, are not used
  // from here on.
  sheet.clearStyleCache();
  EXPECT_TRUE(sheet.styleCache.empty());
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "blue");
}

TEST(StylesheetTest, ValuesAndDeclarationsOfAResolvedStyle) {
  Stylesheet sheet;
  // The value for 42 has two layers of quotes. The factory removes the outer one, and the inner
  // one must survive resolving.
  sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "'red'"}, {42, "\"'Arial'\""}}));
  const ResolvedStyle* p = sheet.getStyle("p");
  EXPECT_EQ(p->getValue(kColor), "red");
  EXPECT_EQ(p->getValue(kDisplay), "");

  EXPECT_EQ(p->getDeclaration(42).get(), DeclarationPair(42, "'Arial'"));  // not unquoted again
  EXPECT_EQ(p->getDeclaration(kColor).get(), DeclarationPair(kColor, "red"));
  // A property that is not set comes back with id 0, not with the id that was asked for.
  EXPECT_EQ(p->getDeclaration(kDisplay).get(), DeclarationPair(0, ""));
}

// Rules 0 and 2 match "p", and both declarations with id 10 are listed, since nothing is merged
// here. Comparing pointers shows that the sheet hands out the rules' own objects.
TEST(StylesheetTest, GetDeclarationsBorrowsInRuleOrder) {
  Stylesheet sheet;
  sheet.addRule(makeRule(sheet, {"p"}, {{10, "1px"}, {11, "2px"}}));
  sheet.addRule(makeRule(sheet, {"h1"}, {{12, "3px"}}));
  sheet.addRule(makeRule(sheet, {"p"}, {{10, "4px"}}));

  const std::vector<const Declaration*> found = sheet.getDeclarations("p");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], sheet.rules[0]->declarations[0]);
  EXPECT_EQ(found[1], sheet.rules[0]->declarations[1]);
  EXPECT_EQ(found[2], sheet.rules[2]->declarations[0]);
  EXPECT_TRUE(sheet.getDeclarations("div").empty());
  EXPECT_TRUE(sheet.getDeclarations(nullptr).empty());
}

// A null name counts as the empty name on both sides: as a selector in the second rule and as the
// name looked up in the last check.
TEST(StylesheetTest, EmptyNameOnlySelectsEmptySelectors) {
  Stylesheet sheet;
  sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "red"}}));
  sheet.addRule(makeRule(sheet, {nullptr}, {{kColor, "blue"}}));
  EXPECT_EQ(sheet.getStyle("")->getValue(kColor), "blue");
  EXPECT_EQ(sheet.getDeclarations(nullptr).size(), 1u);
}

// Rules go with the sheet's arena, in no order that anyone can see; the
// items that the sheet owns are destroyed from the last to the first.
struct Log {
  std::vector<std::string> entries;
};

// Writes its name to the log when destroyed, so the log must outlive it.
class LoggedItem : public StylesheetItem {
 public:
  LoggedItem(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  ~LoggedItem() override { log_.entries.push_back(name_); }

 private:
  std::string name_;
  Log& log_;
};

TEST(StylesheetTest, DestroysOwnedItemsFromTheEndAndKeepsBorrowedOnes) {
  Log log;
  // Declared outside the inner block, so it is still alive when the sheet is destroyed.
  LoggedItem borrowed("borrowed", log);
  {
    Stylesheet sheet;
    sheet.addRule(makeRule(sheet, {"p"}, {{kColor, "red"}}));
    sheet.addOwnedItem(std::make_unique<LoggedItem>("item1", log));
    sheet.addOwnedItem(std::make_unique<LoggedItem>("item2", log));
    sheet.addOwnedItem(nullptr);
    sheet.addBorrowedItem(&borrowed);
    sheet.addBorrowedItem(nullptr);
    EXPECT_EQ(sheet.ownedItems.size(), 2u);
    EXPECT_EQ(sheet.borrowedItems.size(), 1u);
    sheet.getStyle("p");
  }
  // `borrowed` has not been destroyed yet, so its name would be here only if the sheet had deleted
  // it.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"item2", "item1"}));
}

// Run under the sanitizer build: the arena with every rule, selector and
// declaration, and every cached style, are freed exactly once.
TEST(StylesheetTest, FreesAResolvedSheetCompletely) {
  auto sheet = std::make_unique<Stylesheet>();
  Arena& arena = sheet->arena();
  CssFactory& factory = CssFactory::instance();
  for (int i = 0; i < 50; ++i) {
    SelectorList* selectors = factory.newSelectorList(arena);
    selectors->push_back(factory.makeDotSelector(arena, "p", std::to_string(i % 7).c_str()));
    selectors->push_back(factory.makeHashSelector(arena, "h1", "top"));
    SelectorList* chain = factory.newSelectorList(arena);
    chain->push_back(factory.makeWildcardSelector(arena));
    selectors->push_back(
        factory.makeContextualSelector(arena, chain, CssFactory::makeSimpleSelector(arena, "em")));
    DeclarationList* declarations = factory.newDeclarationList(arena);
    declarations->push_back(CssFactory::makeDeclaration(arena, kColor, "red"));
    declarations->push_back(CssFactory::makeDeclaration(arena, kDisplay, "block"));
    // i stays below 50, so the id is i itself, and the rules together bring ids 0 to 49.
    declarations->push_back(CssFactory::makeDeclaration(arena, static_cast<int16_t>(i % 104), "x"));
    sheet->addRule(factory.makeRule(arena, selectors, declarations));
  }
  for (int i = 0; i < 7; ++i) sheet->getStyle(("p." + std::to_string(i)).c_str());
  // Ids 32 and 38 are already among 0 to 49, so the two fixed declarations add no keys to the 50.
  EXPECT_EQ(sheet->getStyle("h1#top")->values.size(), 50u);
  // Found through the contextual selector, whose chain ends in em.
  EXPECT_EQ(sheet->getStyle("em")->values.size(), 50u);
  auto declarations = sheet->getDeclarations("h1#top");
  // 50 rules with three declarations each, repeats included.
  EXPECT_EQ(declarations.size(), 150u);
  // From here the pointers in `declarations` dangle; they are not read again.
  sheet.reset();
}

}  // namespace
}  // namespace cssfilter
