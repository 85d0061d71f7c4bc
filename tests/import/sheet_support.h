// Runs the import's steps over a style sheet built by hand, without the
// parser: for values and selectors that the parser never lets through.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "import/importer.h"
#include "model/factory.h"
#include "model/stylesheet.h"
#include "tests/support/result_decoder.h"

namespace cssfilter::test {

using DeclarationSpec = std::pair<int16_t, const char*>;

inline std::unique_ptr<Rule> makeTestRule(std::unique_ptr<SelectorList> selectors,
                                          std::initializer_list<DeclarationSpec> declarations) {
  auto list = CssFactory::instance().newDeclarationList();
  for (const DeclarationSpec& d : declarations)
    list->push_back(CssFactory::makeDeclaration(d.first, d.second));
  return CssFactory::instance().makeRule(std::move(selectors), std::move(list));
}

inline std::unique_ptr<Rule> makeTestRule(std::initializer_list<const char*> names,
                                          std::initializer_list<DeclarationSpec> declarations) {
  auto selectors = CssFactory::instance().newSelectorList();
  for (const char* name : names) selectors->push_back(CssFactory::makeSimpleSelector(name));
  return makeTestRule(std::move(selectors), declarations);
}

// A job over `sheet` whose text and result pointer are valid, with its
// input checked and the sheet in place of a parsed one.
class SheetImport {
 public:
  explicit SheetImport(std::unique_ptr<Stylesheet> sheet)
      : job_(0, 0, "x", &block_, 0, 0) {
    job_.checkInput();
    job_.setStylesheet(std::move(sheet));
  }
  ~SheetImport() {
    if (block_) GlobalFree(block_);
  }
  CssImporter& job() { return job_; }

  // Imports every selector, finishes the block and decodes it.
  DecodedResult finish() {
    job_.importRules();
    job_.finishResult();
    DecodedResult result;
    std::string error;
    EXPECT_TRUE(decodeResultBlock(block_, result, error)) << error;
    return result;
  }

 private:
  HGLOBAL block_ = nullptr;
  CssImporter job_;
};

inline std::unique_ptr<Stylesheet> sheetOf(std::vector<std::unique_ptr<Rule>> rules) {
  auto sheet = std::make_unique<Stylesheet>();
  for (auto& rule : rules) sheet->addRule(std::move(rule));
  return sheet;
}

// The record of one rule for `name` with `declarations`.
inline DecodedRecord importOne(const char* name, std::initializer_list<DeclarationSpec> declarations) {
  std::vector<std::unique_ptr<Rule>> rules;
  rules.push_back(makeTestRule({name}, declarations));
  SheetImport import(sheetOf(std::move(rules)));
  DecodedResult result = import.finish();
  EXPECT_EQ(result.records.size(), 1u);
  return result.records.empty() ? DecodedRecord() : result.records[0];
}

}  // namespace cssfilter::test
