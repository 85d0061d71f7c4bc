#include "model/small_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/factory.h"
#include "model/stylesheet.h"

namespace cssfilter {
namespace {

TEST(SmallPool, GivesItsChunksBackWhenTheLastBlockIsFreed) {
  ASSERT_EQ(smallpool::heldBytes(), 0u);
  {
    auto sheet = std::make_unique<Stylesheet>();
    for (int i = 0; i < 100; ++i) {
      auto rule = CssFactory::instance().makeRule();
      rule->appendSelector(CssFactory::instance().makeDotSelector("p", "x"));
      rule->appendDeclaration(CssFactory::makeDeclaration(32, "red"));
      sheet->addRule(std::move(rule));
    }
    EXPECT_NE(sheet->getStyle("p.x"), nullptr);
    EXPECT_GT(smallpool::heldBytes(), 0u);
  }
  EXPECT_EQ(smallpool::heldBytes(), 0u);
}

TEST(SmallPool, ReusesFreedBlocksOfTheirSize) {
  auto keep = CssFactory::makeDeclaration(1, "x");  // keeps the pool's chunk
  void* first = smallpool::allocate(40);
  smallpool::release(first, 40);
  void* again = smallpool::allocate(33);  // the same size class
  EXPECT_EQ(again, first);
  smallpool::release(again, 33);
  // Sizes beyond the largest class go to the global operator new.
  void* large = smallpool::allocate(1000);
  smallpool::release(large, 1000);
}

// Objects may be freed on another thread than the one that made them, and
// outlive the thread that made them.
TEST(SmallPool, ObjectsMayChangeThreads) {
  std::vector<std::unique_ptr<Declaration>> made;
  std::thread maker([&] {
    for (int i = 0; i < 1000; ++i) made.push_back(CssFactory::makeDeclaration(2, "red"));
  });
  maker.join();  // the maker's pool lives on for its blocks
  std::thread freer([&] {
    for (size_t i = 0; i < made.size() / 2; ++i) made[i].reset();
  });
  freer.join();
  auto mine = CssFactory::makeDeclaration(32, "blue");
  for (const auto& d : made) {
    if (d) {
      EXPECT_EQ(d->value(), "red");
    }
  }
  made.clear();  // the last blocks free the maker's pool
  EXPECT_EQ(mine->value(), "blue");
}

// Made on a thread before its pool makes its first chunk, so destroyed after
// the pool has retired: what it makes then must not come from the blocks
// that the pool left to its orphan, and the orphan's blocks that it frees
// count towards the orphan (else the orphan is lost, which the leak checker
// of a sanitizer build reports).
struct LateUser {
  std::string* seen = nullptr;
  std::unique_ptr<Declaration> early;
  std::unique_ptr<Declaration> second;
  ~LateUser() {
    early.reset();
    second.reset();
    auto late = CssFactory::makeDeclaration(2, "late");
    if (seen) *seen = late->value();
  }
};

LateUser& lateUser() {
  thread_local LateUser user;
  return user;
}

TEST(SmallPool, AThreadsRetiredPoolServesNothingMore) {
  for (const bool keepOne : {true, false}) {
    std::unique_ptr<Declaration> kept;
    std::string seen;
    std::thread maker([&] {
      lateUser().seen = &seen;
      lateUser().early = CssFactory::makeDeclaration(2, "early");
      auto freed = CssFactory::makeDeclaration(2, "freed");  // its block goes to a free list
      freed.reset();
      // Either a block outlives the late user, or the late user frees the last ones.
      (keepOne ? kept : lateUser().second) = CssFactory::makeDeclaration(2, "kept");
    });
    maker.join();
    EXPECT_EQ(seen, "late");
    if (keepOne) {
      EXPECT_EQ(kept->value(), "kept");
      kept.reset();  // the orphaned pool goes with its last block
    }
  }
}

}  // namespace
}  // namespace cssfilter
