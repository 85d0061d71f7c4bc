#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/declaration.h"
#include "model/factory.h"
#include "model/rule.h"
#include "model/selector.h"

namespace cssfilter {
namespace {

CssFactory& factory() { return CssFactory::instance(); }

TEST(SelectorTest, TextsAndTypes) {
  struct Case {
    std::unique_ptr<Selector> selector;
    std::string text;
    SelectorType type;
  };
  Case cases[] = {
      {CssFactory::makeSimpleSelector(nullptr), "", SelectorType::Simple},
      {CssFactory::makeSimpleSelector("p"), "p", SelectorType::Simple},
      {CssFactory::makeSimpleSelector("h", "1"), "h1", SelectorType::Simple},
      {CssFactory::makeSimpleSelector(nullptr, "x"), "x", SelectorType::Simple},
      {CssFactory::makeSimpleSelector("x", nullptr), "x", SelectorType::Simple},
      {factory().makeWildcardSelector(), "*", SelectorType::Wildcard},
      {factory().makeDotSelector("", "note"), ".note", SelectorType::Dot},
      {factory().makeDotSelector("p", "note"), "p.note", SelectorType::Dot},
      {factory().makeHashSelector("h1", "top"), "h1#top", SelectorType::Hash},
      {factory().makeHashSelector("", ""), "#", SelectorType::Hash},
      // from views, which need not end where the selector's text does
      {CssFactory::makeSimpleSelector(std::string_view("div p, h1").substr(0, 5)), "div p", SelectorType::Simple},
      {factory().makeDotSelector(std::string_view("p.note").substr(0, 1), std::string_view("p.note").substr(2)),
       "p.note", SelectorType::Dot},
      {factory().makeHashSelector(std::string_view(), std::string_view("top{").substr(0, 3)), "#top",
       SelectorType::Hash},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.selector->text(), c.text);
    EXPECT_EQ(c.selector->type(), static_cast<int>(c.type)) << c.text;
  }
}

TEST(SelectorTest, MatchesByExactText) {
  auto empty = CssFactory::makeSimpleSelector(nullptr);
  auto upper = CssFactory::makeSimpleSelector("P");
  auto lower = CssFactory::makeSimpleSelector("p");
  auto dot = factory().makeDotSelector("p", "note");
  auto dotText = CssFactory::makeSimpleSelector("p.note");
  auto star = factory().makeWildcardSelector();
  auto starText = CssFactory::makeSimpleSelector("*");
  auto blank = CssFactory::makeSimpleSelector(" ");

  EXPECT_FALSE(upper->matches(lower.get()));
  EXPECT_TRUE(dot->matches(dotText.get()));
  EXPECT_TRUE(dotText->matches(dot.get()));
  EXPECT_FALSE(dot->matches(lower.get()));
  EXPECT_TRUE(star->matches(starText.get()));
  EXPECT_FALSE(star->matches(lower.get()));  // "*" has no special meaning
  EXPECT_TRUE(empty->matches(CssFactory::makeSimpleSelector("").get()));
  EXPECT_FALSE(empty->matches(blank.get()));
  for (const Selector* s : std::vector<const Selector*>{empty.get(), lower.get(), dot.get(), star.get()}) {
    EXPECT_FALSE(s->matches(nullptr));
  }
}

TEST(SelectorTest, ContextualSelector) {
  EXPECT_EQ(factory().makeContextualSelector(nullptr, CssFactory::makeSimpleSelector("a")), nullptr);
  auto keptList = factory().newSelectorList();
  std::unique_ptr<Selector> noLast;
  EXPECT_EQ(factory().makeContextualSelector(std::move(keptList), std::move(noLast)), nullptr);
  EXPECT_NE(keptList, nullptr);  // refused arguments stay with the caller

  auto chain = factory().newSelectorList();
  chain->push_back(CssFactory::makeSimpleSelector("div"));
  std::unique_ptr<Selector> last = CssFactory::makeSimpleSelector("p");
  auto contextual = factory().makeContextualSelector(std::move(chain), std::move(last));
  ASSERT_NE(contextual, nullptr);
  EXPECT_EQ(chain, nullptr);
  EXPECT_EQ(last, nullptr);
  ASSERT_EQ(contextual->chain.size(), 2u);
  EXPECT_EQ(contextual->text(), "");
  EXPECT_EQ(contextual->type(), static_cast<int>(SelectorType::Contextual));

  // It answers through the chain's last selector, or by its own empty text.
  EXPECT_TRUE(contextual->matches(CssFactory::makeSimpleSelector("p").get()));
  EXPECT_FALSE(contextual->matches(CssFactory::makeSimpleSelector("div").get()));
  EXPECT_TRUE(contextual->matches(CssFactory::makeSimpleSelector("").get()));
  EXPECT_FALSE(contextual->matches(nullptr));
}

TEST(DeclarationTest, FactoryUnquotesAndPicksTheClass) {
  auto color = CssFactory::makeDeclaration(32, "'red'");
  ASSERT_NE(color, nullptr);
  EXPECT_NE(dynamic_cast<ColorDecl*>(color.get()), nullptr);
  EXPECT_EQ(color->value(), "red");
  EXPECT_EQ(color->id(), 32);

  EXPECT_NE(dynamic_cast<ColorDecl*>(CssFactory::makeDeclaration(2, "x").get()), nullptr);

  auto display = CssFactory::makeDeclaration(38, "\"block\"");
  EXPECT_NE(dynamic_cast<DisplayDecl*>(display.get()), nullptr);
  EXPECT_EQ(display->value(), "block");

  auto plain = CssFactory::makeDeclaration(42, "'Times New Roman'");
  EXPECT_EQ(dynamic_cast<ColorDecl*>(plain.get()), nullptr);
  EXPECT_EQ(dynamic_cast<DisplayDecl*>(plain.get()), nullptr);
  EXPECT_EQ(plain->value(), "Times New Roman");

  // Only one layer of quotes goes.
  EXPECT_EQ(CssFactory::makeDeclaration(42, "\"'x'\"")->value(), "'x'");
  EXPECT_EQ(CssFactory::makeDeclaration(42, nullptr), nullptr);
}

TEST(DeclarationTest, ComparisonsAccessorsAndText) {
  Declaration bold(50, "bold");
  Declaration upper(50, "BOLD");
  EXPECT_TRUE(bold.valueIs("BOLD"));
  EXPECT_FALSE(bold.valueIs("bolder"));
  EXPECT_FALSE(bold.equals(upper));
  EXPECT_TRUE(bold.equals(Declaration(50, "bold")));
  EXPECT_FALSE(bold.equals(Declaration(51, "bold")));

  EXPECT_EQ(bold.get(), DeclarationPair(50, "bold"));
  bold.set(DeclarationPair(7, "x"));
  EXPECT_EQ(bold.get(), DeclarationPair(7, "x"));
  bold.set(8, "'y'");
  EXPECT_EQ(bold.get(), DeclarationPair(8, "'y'"));  // set does not unquote

  Declaration copy(upper);
  EXPECT_TRUE(copy.equals(upper));
  const Declaration& alias = copy;
  copy = alias;  // assigning itself changes nothing
  EXPECT_EQ(copy.value(), "BOLD");

  EXPECT_EQ(Declaration(0, "red").toText(), "background: red");
  EXPECT_EQ(Declaration(103, "2").toText(), "z-index: 2");
  EXPECT_EQ(Declaration(104, "x").toText(), "");
  EXPECT_EQ(Declaration(-1, "x").toText(), "");
}

TEST(RuleTest, MakeRuleTakesOverBothLists) {
  auto selectors = factory().newSelectorList();
  selectors->push_back(CssFactory::makeSimpleSelector("p"));
  selectors->push_back(CssFactory::makeSimpleSelector("h1"));
  auto declarations = factory().newDeclarationList();
  declarations->push_back(CssFactory::makeDeclaration(32, "red"));

  auto rule = factory().makeRule(std::move(selectors), std::move(declarations));
  EXPECT_EQ(selectors, nullptr);
  EXPECT_EQ(declarations, nullptr);
  ASSERT_EQ(rule->selectors.size(), 2u);
  EXPECT_EQ(rule->selectors[1]->text(), "h1");
  ASSERT_EQ(rule->declarations.size(), 1u);

  EXPECT_TRUE(rule->matches(CssFactory::makeSimpleSelector("h1").get()));
  EXPECT_FALSE(rule->matches(CssFactory::makeSimpleSelector("H1").get()));
  EXPECT_FALSE(rule->matches(nullptr));
}

TEST(RuleTest, MakeRuleFromListObjectsTakesOverTheirElements) {
  SelectorList selectors;
  selectors.push_back(CssFactory::makeSimpleSelector("p"));
  selectors.push_back(CssFactory::makeSimpleSelector("h1"));
  DeclarationList declarations;
  declarations.push_back(CssFactory::makeDeclaration(32, "red"));

  auto rule = factory().makeRule(selectors, declarations);
  EXPECT_TRUE(selectors.empty());
  EXPECT_TRUE(declarations.empty());
  ASSERT_EQ(rule->selectors.size(), 2u);
  EXPECT_EQ(rule->selectors[0]->text(), "p");
  EXPECT_EQ(rule->selectors[1]->text(), "h1");
  ASSERT_EQ(rule->declarations.size(), 1u);
  EXPECT_EQ(rule->declarations[0]->value(), "red");
}

TEST(RuleTest, MissingListGivesEmptyRuleAndLeavesTheOther) {
  auto selectors = factory().newSelectorList();
  selectors->push_back(CssFactory::makeSimpleSelector("p"));
  std::unique_ptr<DeclarationList> noDeclarations;
  auto rule = factory().makeRule(std::move(selectors), std::move(noDeclarations));
  EXPECT_TRUE(rule->selectors.empty());
  EXPECT_TRUE(rule->declarations.empty());
  ASSERT_NE(selectors, nullptr);
  ASSERT_EQ(selectors->size(), 1u);
  EXPECT_EQ((*selectors)[0]->text(), "p");

  EXPECT_FALSE(factory().makeRule()->matches(CssFactory::makeSimpleSelector("").get()));
}

TEST(RuleTest, AppendsIgnoreNullAndIdZero) {
  Rule rule;
  rule.appendSelector(nullptr);
  rule.appendDeclaration(nullptr);
  rule.appendDeclaration(0, "x");
  rule.appendDeclaration(5, nullptr);
  EXPECT_TRUE(rule.selectors.empty());
  EXPECT_TRUE(rule.declarations.empty());
  rule.appendDeclaration(32, "'blue'");
  ASSERT_EQ(rule.declarations.size(), 1u);
  EXPECT_EQ(rule.declarations[0]->value(), "blue");
  // A null entry in the list is passed over.
  rule.selectors.push_back(nullptr);
  rule.appendSelector(CssFactory::makeSimpleSelector("p"));
  EXPECT_TRUE(rule.matches(CssFactory::makeSimpleSelector("p").get()));
}

// Objects that write their destruction into a shared log.
struct DestructionLog {
  std::vector<std::string> entries;
};

class LoggedSelector : public SimpleSelector {
public:
  LoggedSelector(const char* name, DestructionLog& log) : SimpleSelector(name), log_(log) {}
  ~LoggedSelector() override { log_.entries.push_back("selector " + element); }

private:
  DestructionLog& log_;
};

class LoggedDeclaration : public Declaration {
public:
  LoggedDeclaration(const char* value, DestructionLog& log) : Declaration(1, value), log_(log) {}
  ~LoggedDeclaration() override { log_.entries.push_back("declaration " + propertyValue); }

private:
  DestructionLog& log_;
};

TEST(RuleTest, DestroysDeclarationsThenSelectorsEachFromTheEnd) {
  DestructionLog log;
  {
    auto selectors = factory().newSelectorList();
    selectors->push_back(std::make_unique<LoggedSelector>("s1", log));
    selectors->push_back(nullptr);
    selectors->push_back(std::make_unique<LoggedSelector>("s2", log));
    auto declarations = factory().newDeclarationList();
    declarations->push_back(std::make_unique<LoggedDeclaration>("d1", log));
    declarations->push_back(std::make_unique<LoggedDeclaration>("d2", log));
    declarations->push_back(std::make_unique<LoggedDeclaration>("d3", log));
    auto rule = factory().makeRule(std::move(selectors), std::move(declarations));
    EXPECT_TRUE(log.entries.empty());
  }
  EXPECT_EQ(log.entries, (std::vector<std::string>{"declaration d3", "declaration d2",
                                                   "declaration d1", "selector s2",
                                                   "selector s1"}));
}

TEST(SelectorTest, ContextualChainIsDestroyedFromTheEnd) {
  DestructionLog log;
  {
    auto chain = factory().newSelectorList();
    chain->push_back(std::make_unique<LoggedSelector>("a", log));
    chain->push_back(std::make_unique<LoggedSelector>("b", log));
    auto contextual = factory().makeContextualSelector(
        std::move(chain), std::make_unique<LoggedSelector>("c", log));
  }
  EXPECT_EQ(log.entries,
            (std::vector<std::string>{"selector c", "selector b", "selector a"}));
}

}  // namespace
}  // namespace cssfilter
