// Runs the import's steps over a style sheet built by hand, without the
// parser: for values and selectors that the parser never lets through.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "import/importer.h"
#include "model/factory.h"
#include "model/stylesheet.h"
#include "tests/support/result_decoder.h"

namespace cssfilter::test {

using DeclarationSpec = std::pair<int16_t, const char*>;

// A style sheet built rule by rule, everything made in its arena.
class SheetBuilder {
 public:
  Arena& arena() { return sheet_->arena(); }

  // A rule of `selectors` (taken over) with `declarations`.
  SheetBuilder& rule(SelectorList& selectors, std::initializer_list<DeclarationSpec> declarations) {
    DeclarationList list(arena());
    for (const DeclarationSpec& d : declarations)
      list.push_back(CssFactory::makeDeclaration(arena(), d.first, d.second));
    sheet_->addRule(CssFactory::instance().makeRule(arena(), selectors, list));
    return *this;
  }
  // A rule of simple selectors named `names`.
  SheetBuilder& rule(std::initializer_list<const char*> names,
                     std::initializer_list<DeclarationSpec> declarations) {
    SelectorList selectors(arena());
    for (const char* name : names)
      selectors.push_back(CssFactory::makeSimpleSelector(arena(), name));
    return rule(selectors, declarations);
  }

  std::unique_ptr<Stylesheet> take() { return std::move(sheet_); }

 private:
  std::unique_ptr<Stylesheet> sheet_ = std::make_unique<Stylesheet>();
};

// A job over `sheet` whose text and result pointer are valid, with its
// input checked and the sheet in place of a parsed one.
class SheetImport {
 public:
  explicit SheetImport(std::unique_ptr<Stylesheet> sheet) : job_(0, 0, "x", &block_, 0, 0) {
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

// The record of one rule for `name` with `declarations`.
inline DecodedRecord importOne(const char* name,
                               std::initializer_list<DeclarationSpec> declarations) {
  SheetImport import(SheetBuilder().rule({name}, declarations).take());
  DecodedResult result = import.finish();
  EXPECT_EQ(result.records.size(), 1u);
  return result.records.empty() ? DecodedRecord() : result.records[0];
}

}  // namespace cssfilter::test
