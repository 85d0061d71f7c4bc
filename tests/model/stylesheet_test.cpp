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

std::unique_ptr<Rule> makeRule(std::initializer_list<const char*> names, const Decls& decls) {
  CssFactory& factory = CssFactory::instance();
  auto selectors = factory.newSelectorList();
  for (const char* name : names) selectors->push_back(CssFactory::makeSimpleSelector(name));
  auto declarations = factory.newDeclarationList();
  for (const auto& [id, value] : decls) declarations->push_back(CssFactory::makeDeclaration(id, value));
  return factory.makeRule(std::move(selectors), std::move(declarations));
}

TEST(StylesheetTest, LaterDeclarationsWinInDocumentOrder) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}, {kDisplay, "block"}}));
  sheet.addRule(makeRule({"h1", "p"}, {{kColor, "blue"}, {kFontWeight, "bold"}, {kFontWeight, "normal"}}));
  sheet.addRule(makeRule({"p.note"}, {{kColor, "green"}}));
  sheet.addRule(makeRule({"P"}, {{kColor, "yellow"}}));
  sheet.addRule(nullptr);
  ASSERT_EQ(sheet.rules.size(), 4u);

  const ResolvedStyle* p = sheet.getStyle("p");
  EXPECT_EQ(p->name, "p");
  EXPECT_EQ(p->values, (StyleValues{
                           {kColor, "blue"}, {kDisplay, "block"}, {kFontWeight, "normal"}}));

  const ResolvedStyle* h1 = sheet.getStyle("h1");
  EXPECT_EQ(h1->values, (StyleValues{{kColor, "blue"}, {kFontWeight, "normal"}}));
  EXPECT_EQ(sheet.getStyle("p.note")->getValue(kColor), "green");
}

TEST(StylesheetTest, RuleNamingAStyleTwiceCountsOnce) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p", "p"}, {{kColor, "red"}}));
  EXPECT_EQ(sheet.getDeclarations("p").size(), 1u);
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "red");
}

TEST(StylesheetTest, StylesAreCachedByName) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}}));
  const ResolvedStyle* first = sheet.getStyle("p");
  EXPECT_EQ(sheet.getStyle("p"), first);

  const ResolvedStyle* none = sheet.getStyle("div");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->values.empty());
  EXPECT_EQ(sheet.getStyle("div"), none);
  EXPECT_EQ(sheet.styleCache.size(), 2u);

  // A rule added after a name was resolved does not change its cached result.
  sheet.addRule(makeRule({"p"}, {{kColor, "blue"}}));
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "red");
  sheet.clearStyleCache();
  EXPECT_TRUE(sheet.styleCache.empty());
  EXPECT_EQ(sheet.getStyle("p")->getValue(kColor), "blue");
}

TEST(StylesheetTest, ValuesAndDeclarationsOfAResolvedStyle) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "'red'"}, {42, "\"'Arial'\""}}));
  const ResolvedStyle* p = sheet.getStyle("p");
  EXPECT_EQ(p->getValue(kColor), "red");
  EXPECT_EQ(p->getValue(kDisplay), "");

  auto font = p->getDeclaration(42);
  EXPECT_EQ(font->get(), DeclarationPair(42, "'Arial'"));  // not unquoted again
  auto color = p->getDeclaration(kColor);
  EXPECT_EQ(color->get(), DeclarationPair(kColor, "red"));
  EXPECT_EQ(dynamic_cast<ColorDecl*>(color.get()), nullptr);
  auto missing = p->getDeclaration(kDisplay);
  EXPECT_EQ(missing->get(), DeclarationPair(0, ""));
}

TEST(StylesheetTest, GetDeclarationsBorrowsInRuleOrder) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{10, "1px"}, {11, "2px"}}));
  sheet.addRule(makeRule({"h1"}, {{12, "3px"}}));
  sheet.addRule(makeRule({"p"}, {{10, "4px"}}));

  const std::vector<const Declaration*> found = sheet.getDeclarations("p");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], sheet.rules[0]->declarations[0].get());
  EXPECT_EQ(found[1], sheet.rules[0]->declarations[1].get());
  EXPECT_EQ(found[2], sheet.rules[2]->declarations[0].get());
  EXPECT_TRUE(sheet.getDeclarations("div").empty());
  EXPECT_TRUE(sheet.getDeclarations(nullptr).empty());
}

TEST(StylesheetTest, EmptyNameOnlySelectsEmptySelectors) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}}));
  sheet.addRule(makeRule({nullptr}, {{kColor, "blue"}}));
  EXPECT_EQ(sheet.getStyle("")->getValue(kColor), "blue");
  EXPECT_EQ(sheet.getDeclarations(nullptr).size(), 1u);
}

// Records the order in which a style sheet's parts go.
struct Log {
  std::vector<std::string> entries;
};

class LoggedItem : public StylesheetItem {
public:
  LoggedItem(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  ~LoggedItem() override { log_.entries.push_back(name_); }

private:
  std::string name_;
  Log& log_;
};

class LoggedDeclaration : public Declaration {
public:
  LoggedDeclaration(const char* value, Log& log) : Declaration(1, value), log_(log) {}
  ~LoggedDeclaration() override { log_.entries.push_back(propertyValue); }

private:
  Log& log_;
};

TEST(StylesheetTest, DestroysRulesFromTheEndThenOwnedItemsAndKeepsBorrowedOnes) {
  Log log;
  LoggedItem borrowed("borrowed", log);
  {
    Stylesheet sheet;
    for (const char* name : {"rule1", "rule2"}) {
      auto rule = CssFactory::instance().makeRule();
      rule->appendSelector(CssFactory::makeSimpleSelector("p"));
      rule->appendDeclaration(std::make_unique<LoggedDeclaration>(name, log));
      sheet.addRule(std::move(rule));
    }
    sheet.addOwnedItem(std::make_unique<LoggedItem>("item1", log));
    sheet.addOwnedItem(std::make_unique<LoggedItem>("item2", log));
    sheet.addOwnedItem(nullptr);
    sheet.addBorrowedItem(&borrowed);
    sheet.addBorrowedItem(nullptr);
    EXPECT_EQ(sheet.ownedItems.size(), 2u);
    EXPECT_EQ(sheet.borrowedItems.size(), 1u);
    sheet.getStyle("p");
  }
  EXPECT_EQ(log.entries, (std::vector<std::string>{"rule2", "rule1", "item2", "item1"}));
}

// Run under the sanitizer build: every rule, declaration, selector and cached
// style is freed exactly once.
TEST(StylesheetTest, FreesAResolvedSheetCompletely) {
  auto sheet = std::make_unique<Stylesheet>();
  CssFactory& factory = CssFactory::instance();
  for (int i = 0; i < 50; ++i) {
    auto selectors = factory.newSelectorList();
    selectors->push_back(factory.makeDotSelector("p", std::to_string(i % 7).c_str()));
    selectors->push_back(factory.makeHashSelector("h1", "top"));
    auto chain = factory.newSelectorList();
    chain->push_back(factory.makeWildcardSelector());
    selectors->push_back(factory.makeContextualSelector(std::move(chain),
                                                        CssFactory::makeSimpleSelector("em")));
    auto declarations = factory.newDeclarationList();
    declarations->push_back(CssFactory::makeDeclaration(kColor, "red"));
    declarations->push_back(CssFactory::makeDeclaration(kDisplay, "block"));
    declarations->push_back(CssFactory::makeDeclaration(static_cast<int16_t>(i % 104), "x"));
    sheet->addRule(factory.makeRule(std::move(selectors), std::move(declarations)));
  }
  for (int i = 0; i < 7; ++i) sheet->getStyle(("p." + std::to_string(i)).c_str());
  EXPECT_EQ(sheet->getStyle("h1#top")->values.size(), 50u);
  EXPECT_EQ(sheet->getStyle("em")->values.size(), 50u);
  auto declarations = sheet->getDeclarations("h1#top");
  EXPECT_EQ(declarations.size(), 150u);
  sheet.reset();
}

}  // namespace
}  // namespace cssfilter
