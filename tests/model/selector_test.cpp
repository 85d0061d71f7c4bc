/*
 * Pins down the model objects built through CssFactory: selectors, declarations and rules. The
 * selector tests check the composed text and type tag, then matching, which compares those texts,
 * and contextual selectors, which also answer through the last element of their chain. The
 * declaration tests cover unquoting, the class picked from the property id, and the text form. The
 * rule tests follow the elements of two lists as makeRule moves them into a new rule. A test that
 * needs an arena declares its own, and the objects it makes there are used only while that arena
 * lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/arena.h"
#include "model/declaration.h"
#include "model/factory.h"
#include "model/rule.h"
#include "model/selector.h"

namespace cssfilter {
namespace {

// Gives the tests the instance to call makers on; static makers such as makeSimpleSelector are
// called on the class directly.
CssFactory& factory() { return CssFactory::instance(); }

// Dot and hash selectors join element, mark and name, so "p" and "note" give "p.note". An empty
// element leaves the mark in front, and two empty parts leave the mark alone, as in "#".
TEST(SelectorTest, TextsAndTypes) {
  Arena arena;
  struct Case {
    const Selector* selector;
    std::string text;
    SelectorType type;
  };
  // A null part counts as empty: ("h", "1") joins to "h1", while (nullptr, "x") and ("x", nullptr)
  // both give "x". The OfText makers take the whole text and the index of its mark: substr(0, 5)
  // of "p.a.b," is "p.a.b" with the mark at 1, the first of its two dots, and "#main" has it at 0.
  const Case cases[] = {
      {CssFactory::makeSimpleSelector(arena, nullptr), "", SelectorType::Simple},
      {CssFactory::makeSimpleSelector(arena, "p"), "p", SelectorType::Simple},
      {CssFactory::makeSimpleSelector(arena, "h", "1"), "h1", SelectorType::Simple},
      {CssFactory::makeSimpleSelector(arena, nullptr, "x"), "x", SelectorType::Simple},
      {CssFactory::makeSimpleSelector(arena, "x", nullptr), "x", SelectorType::Simple},
      {factory().makeWildcardSelector(arena), "*", SelectorType::Wildcard},
      {factory().makeDotSelector(arena, "", "note"), ".note", SelectorType::Dot},
      {factory().makeDotSelector(arena, "p", "note"), "p.note", SelectorType::Dot},
      {factory().makeHashSelector(arena, "h1", "top"), "h1#top", SelectorType::Hash},
      {factory().makeHashSelector(arena, "", ""), "#", SelectorType::Hash},
      // from views, which need not end where the selector's text does
      {CssFactory::makeSimpleSelector(arena, std::string_view("div p, h1").substr(0, 5)), "div p",
       SelectorType::Simple},
      {factory().makeDotSelector(arena, std::string_view("p.note").substr(0, 1),
                                 std::string_view("p.note").substr(2)),
       "p.note", SelectorType::Dot},
      {factory().makeHashSelector(arena, std::string_view(), std::string_view("top{").substr(0, 3)),
       "#top", SelectorType::Hash},
      {factory().makeDotSelectorOfText(arena, std::string_view("p.a.b,").substr(0, 5), 1), "p.a.b",
       SelectorType::Dot},
      {factory().makeHashSelectorOfText(arena, "#main", 0), "#main", SelectorType::Hash},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.selector->text(), c.text);
    // The enum is cast because type() is compared as an int. The streamed text tells which row
    // failed, since the rows share one source line.
    EXPECT_EQ(c.selector->type(), static_cast<int>(c.type)) << c.text;
  }
}

// The parts are views of the composed text, on either side of the mark.
TEST(SelectorTest, PartsOfClassAndIdSelectors) {
  Arena arena;
  const DotSelector* dot = factory().makeDotSelector(arena, "p", "note");
  EXPECT_EQ(dot->element, "p");
  EXPECT_EQ(dot->className, "note");
  // A default string_view has a null data pointer, and it must work as an empty element just as ""
  // does.
  const HashSelector* hash =
      factory().makeHashSelector(arena, std::string_view(), std::string_view("top"));
  EXPECT_EQ(hash->element, "");
  EXPECT_EQ(hash->idName, "top");
  // With nothing on either side of the mark, both views have length zero.
  const DotSelector* empty = factory().makeDotSelector(arena, "", "");
  EXPECT_EQ(empty->element, "");
  EXPECT_EQ(empty->className, "");
}

// The factory keeps copies in the arena: the caller's buffers may change or go.
TEST(SelectorTest, FactoryCopiesTheTexts) {
  Arena arena;
  std::string element = "div";
  std::string name = "note";
  std::string whole = "p.note";
  const Selector* simple = CssFactory::makeSimpleSelector(arena, element.c_str());
  const Selector* joined = CssFactory::makeSimpleSelector(arena, element.c_str(), name.c_str());
  const Selector* fromView = CssFactory::makeSimpleSelector(arena, std::string_view(element));
  const Selector* dot = factory().makeDotSelector(arena, element.c_str(), name.c_str());
  const Selector* hash =
      factory().makeHashSelector(arena, std::string_view(element), std::string_view(name));
  // The 1 is the index of the dot in "p.note".
  const Selector* dotText = factory().makeDotSelectorOfText(arena, whole, 1);
  const Declaration* declaration = CssFactory::makeDeclaration(arena, 42, name.c_str());
  const Declaration* fromValue = CssFactory::makeDeclaration(arena, 42, std::string_view(name));
  // Text of the same length fits the buffer that the string already has, so a selector that still
  // viewed the caller's memory would now read as X's and fail the checks below.
  element.assign(element.size(), 'X');
  name.assign(name.size(), 'X');
  whole.assign(whole.size(), 'X');
  EXPECT_EQ(simple->text(), "div");
  EXPECT_EQ(joined->text(), "divnote");
  EXPECT_EQ(fromView->text(), "div");
  EXPECT_EQ(dot->text(), "div.note");
  EXPECT_EQ(hash->text(), "div#note");
  EXPECT_EQ(dotText->text(), "p.note");
  EXPECT_EQ(declaration->value(), "note");
  EXPECT_EQ(fromValue->value(), "note");
}

// Two selectors match when their texts are equal, whatever their classes: the dot selector
// "p.note" and a simple selector with that text match both ways. Case counts, so "P" does not
// match "p".
TEST(SelectorTest, MatchesByExactText) {
  Arena arena;
  const Selector* empty = CssFactory::makeSimpleSelector(arena, nullptr);
  const Selector* upper = CssFactory::makeSimpleSelector(arena, "P");
  const Selector* lower = CssFactory::makeSimpleSelector(arena, "p");
  const Selector* dot = factory().makeDotSelector(arena, "p", "note");
  const Selector* dotText = CssFactory::makeSimpleSelector(arena, "p.note");
  const Selector* star = factory().makeWildcardSelector(arena);
  const Selector* starText = CssFactory::makeSimpleSelector(arena, "*");
  const Selector* blank = CssFactory::makeSimpleSelector(arena, " ");

  EXPECT_FALSE(upper->matches(lower));
  EXPECT_TRUE(dot->matches(dotText));
  EXPECT_TRUE(dotText->matches(dot));
  EXPECT_FALSE(dot->matches(lower));
  EXPECT_TRUE(star->matches(starText));
  EXPECT_FALSE(star->matches(lower));  // "*" has no special meaning
  // Null text and "" give selectors that match each other, but a single blank is a text of its own
  // and is not trimmed to empty.
  EXPECT_TRUE(empty->matches(CssFactory::makeSimpleSelector(arena, "")));
  EXPECT_FALSE(empty->matches(blank));
  // Null is not treated as empty text: even the empty selector refuses it.
  for (const Selector* s : {empty, lower, dot, star}) EXPECT_FALSE(s->matches(nullptr));
}

// A contextual selector is made from a list of leading selectors and a last one. The list's
// elements move into `chain` and the last one goes behind them, so {div} and p give {div, p}.
TEST(SelectorTest, ContextualSelector) {
  Arena arena;
  Selector* div = CssFactory::makeSimpleSelector(arena, "div");
  Selector* p = CssFactory::makeSimpleSelector(arena, "p");
  // Both arguments are required: without the list or without the last selector the result is null.
  EXPECT_EQ(factory().makeContextualSelector(arena, nullptr, p), nullptr);
  SelectorList* chain = factory().newSelectorList(arena);
  chain->push_back(div);
  EXPECT_EQ(factory().makeContextualSelector(arena, chain, nullptr), nullptr);
  ASSERT_EQ(chain->size(), 1u);  // a refused chain stays as it was
  EXPECT_EQ((*chain)[0], div);

  const ContextualSelector* contextual = factory().makeContextualSelector(arena, chain, p);
  ASSERT_NE(contextual, nullptr);
  EXPECT_TRUE(chain->empty());  // its elements went to the new selector
  ASSERT_EQ(contextual->chain.size(), 2u);
  // The chain holds the pointers it was given, not copies, so identity is compared instead of
  // text.
  EXPECT_EQ(contextual->chain[0], div);
  EXPECT_EQ(contextual->chain[1], p);
  EXPECT_EQ(contextual->text(), "");
  EXPECT_EQ(contextual->type(), static_cast<int>(SelectorType::Contextual));

  // The emptied list can be filled again without touching the selector's chain.
  chain->push_back(p);
  // If the list still shared storage with the selector, the push above would have put p where div
  // is expected.
  EXPECT_EQ(contextual->chain[0], div);

  // It answers through the chain's last selector, or by its own empty text.
  EXPECT_TRUE(contextual->matches(CssFactory::makeSimpleSelector(arena, "p")));
  // The leading selectors take no part in the answer: the chain {div, p} refuses "div".
  EXPECT_FALSE(contextual->matches(CssFactory::makeSimpleSelector(arena, "div")));
  EXPECT_TRUE(contextual->matches(CssFactory::makeSimpleSelector(arena, "")));
  EXPECT_FALSE(contextual->matches(nullptr));
}

// makeDeclaration takes one layer of quotes off the value and picks the class by property id: 32
// and 2 give a ColorDecl, 38 gives a DisplayDecl, and 42 gives neither.
TEST(DeclarationTest, FactoryUnquotesAndPicksTheClass) {
  Arena arena;
  const Declaration* color = CssFactory::makeDeclaration(arena, 32, "'red'");
  ASSERT_NE(color, nullptr);
  EXPECT_NE(dynamic_cast<const ColorDecl*>(color), nullptr);
  EXPECT_EQ(color->value(), "red");
  EXPECT_EQ(color->id(), 32);

  EXPECT_NE(dynamic_cast<const ColorDecl*>(CssFactory::makeDeclaration(arena, 2, "x")), nullptr);

  const Declaration* display = CssFactory::makeDeclaration(arena, 38, "\"block\"");
  EXPECT_NE(dynamic_cast<const DisplayDecl*>(display), nullptr);
  EXPECT_EQ(display->value(), "block");

  const Declaration* plain = CssFactory::makeDeclaration(arena, 42, "'Times New Roman'");
  // A dynamic_cast of a pointer gives null when the object is not of that class, so these two
  // checks show that id 42 gets neither special class.
  EXPECT_EQ(dynamic_cast<const ColorDecl*>(plain), nullptr);
  EXPECT_EQ(dynamic_cast<const DisplayDecl*>(plain), nullptr);
  EXPECT_EQ(plain->value(), "Times New Roman");

  // Only one layer of quotes goes.
  EXPECT_EQ(CssFactory::makeDeclaration(arena, 42, "\"'x'\"")->value(), "'x'");
  // A null value makes no declaration at all, unlike a null selector text, which counts as empty.
  EXPECT_EQ(CssFactory::makeDeclaration(arena, 42, nullptr), nullptr);
  // A view ends at a NUL byte, as the text form would.
  EXPECT_EQ(CssFactory::makeDeclaration(arena, 42, std::string_view("'ab'\0cd", 7))->value(), "ab");
  // The view covers only the first four bytes of "'ab'cd", so its last character is the closing
  // quote and both quotes come off. Reading on to the end of the literal would find d there and
  // keep them.
  EXPECT_EQ(
      CssFactory::makeDeclarationNoNul(arena, 42, std::string_view("'ab'cd").substr(0, 4))->value(),
      "ab");
}

// These declarations are built directly, without the factory, so their values stay as given.
// valueIs ignores case but wants the whole value, while equals compares the id and the exact
// value: "bold" against "BOLD" passes the first and fails the second.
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
  // Going through a reference avoids the compiler warning that a plain copy = copy can draw.
  copy = alias;  // assigning itself changes nothing
  EXPECT_EQ(copy.value(), "BOLD");

  // The text is the property name found by id, then a colon, a blank and the value. Ids 0 and 103
  // have names; just outside them, -1 and 104 give an empty text, not a value without a name.
  EXPECT_EQ(Declaration(0, "red").toText(), "background: red");
  EXPECT_EQ(Declaration(103, "2").toText(), "z-index: 2");
  EXPECT_EQ(Declaration(104, "x").toText(), "");
  EXPECT_EQ(Declaration(-1, "x").toText(), "");
}

// The elements move into the rule in their order, p before h1, and the caller's two lists are left
// empty.
TEST(RuleTest, MakeRuleTakesOverBothLists) {
  Arena arena;
  SelectorList* selectors = factory().newSelectorList(arena);
  selectors->push_back(CssFactory::makeSimpleSelector(arena, "p"));
  selectors->push_back(CssFactory::makeSimpleSelector(arena, "h1"));
  DeclarationList* declarations = factory().newDeclarationList(arena);
  declarations->push_back(CssFactory::makeDeclaration(arena, 32, "red"));

  const Rule* rule = factory().makeRule(arena, selectors, declarations);
  EXPECT_TRUE(selectors->empty());
  EXPECT_TRUE(declarations->empty());
  ASSERT_EQ(rule->selectors.size(), 2u);
  EXPECT_EQ(rule->selectors[0]->text(), "p");
  EXPECT_EQ(rule->selectors[1]->text(), "h1");
  ASSERT_EQ(rule->declarations.size(), 1u);

  // One matching selector is enough, here the second of the two. "H1" fails because case counts.
  EXPECT_TRUE(rule->matches(CssFactory::makeSimpleSelector(arena, "h1")));
  EXPECT_FALSE(rule->matches(CssFactory::makeSimpleSelector(arena, "H1")));
  EXPECT_FALSE(rule->matches(nullptr));
}

// The exporter fills the same two lists for every rule: a rule must keep its
// elements when the lists are filled again.
TEST(RuleTest, MakeRuleFromListObjectsTakesOverTheirElements) {
  Arena arena;
  // These lists are local objects passed by reference, where the test above passes pointers to
  // lists made by the factory.
  SelectorList selectors(arena);
  DeclarationList declarations(arena);
  selectors.push_back(CssFactory::makeSimpleSelector(arena, "p"));
  selectors.push_back(CssFactory::makeSimpleSelector(arena, "h1"));
  declarations.push_back(CssFactory::makeDeclaration(arena, 32, "red"));
  const Rule* first = factory().makeRule(arena, selectors, declarations);
  EXPECT_TRUE(selectors.empty());
  EXPECT_TRUE(declarations.empty());

  // The second filling has other sizes, one selector and two declarations after two and one, so
  // shared storage would show in the counts as well as in the texts.
  selectors.push_back(CssFactory::makeSimpleSelector(arena, "em"));
  declarations.push_back(CssFactory::makeDeclaration(arena, 32, "blue"));
  declarations.push_back(CssFactory::makeDeclaration(arena, 38, "block"));
  const Rule* second = factory().makeRule(arena, selectors, declarations);

  // The first rule is checked only now, when a second filling of shared storage would already have
  // overwritten its elements.
  ASSERT_EQ(first->selectors.size(), 2u);
  EXPECT_EQ(first->selectors[0]->text(), "p");
  EXPECT_EQ(first->selectors[1]->text(), "h1");
  ASSERT_EQ(first->declarations.size(), 1u);
  EXPECT_EQ(first->declarations[0]->value(), "red");
  ASSERT_EQ(second->selectors.size(), 1u);
  EXPECT_EQ(second->selectors[0]->text(), "em");
  ASSERT_EQ(second->declarations.size(), 2u);
  EXPECT_EQ(second->declarations[0]->value(), "blue");
  EXPECT_EQ(second->declarations[1]->value(), "block");
}

// makeRule takes over both lists or neither. With one missing, the rule is empty and the list that
// was passed keeps its elements, so the caller can still use it.
TEST(RuleTest, MissingListGivesEmptyRuleAndLeavesTheOther) {
  Arena arena;
  SelectorList* selectors = factory().newSelectorList(arena);
  selectors->push_back(CssFactory::makeSimpleSelector(arena, "p"));
  const Rule* rule = factory().makeRule(arena, selectors, nullptr);
  EXPECT_TRUE(rule->selectors.empty());
  EXPECT_TRUE(rule->declarations.empty());
  ASSERT_EQ(selectors->size(), 1u);
  EXPECT_EQ((*selectors)[0]->text(), "p");

  DeclarationList* declarations = factory().newDeclarationList(arena);
  declarations->push_back(CssFactory::makeDeclaration(arena, 32, "red"));
  EXPECT_TRUE(factory().makeRule(arena, nullptr, declarations)->declarations.empty());
  ASSERT_EQ(declarations->size(), 1u);
  EXPECT_EQ((*declarations)[0]->value(), "red");

  // A rule made without lists has no selector to ask, so it refuses even the empty text that an
  // empty selector would match.
  EXPECT_FALSE(factory().makeRule(arena)->matches(CssFactory::makeSimpleSelector(arena, "")));
}

// The append methods drop unusable input silently: a null pointer, id 0 or a null value leaves the
// lists as they were. Id 0 is refused here although a Declaration built directly with it has the
// name "background".
TEST(RuleTest, AppendsIgnoreNullAndIdZero) {
  Arena arena;
  Rule rule(arena);
  rule.appendSelector(nullptr);
  rule.appendDeclaration(nullptr);
  rule.appendDeclaration(0, "x");
  rule.appendDeclaration(5, nullptr);
  EXPECT_TRUE(rule.selectors.empty());
  EXPECT_TRUE(rule.declarations.empty());
  // This form strips the quotes as makeDeclaration does, so 'blue' is stored as blue.
  rule.appendDeclaration(32, "'blue'");
  ASSERT_EQ(rule.declarations.size(), 1u);
  EXPECT_EQ(rule.declarations[0]->value(), "blue");
  // A null entry in the list is passed over.
  rule.selectors.push_back(nullptr);
  // Stands behind the null entry, so the match succeeds only if the search goes on past it.
  rule.appendSelector(CssFactory::makeSimpleSelector(arena, "p"));
  EXPECT_TRUE(rule.matches(CssFactory::makeSimpleSelector(arena, "p")));
}

}  // namespace
}  // namespace cssfilter
