#include "model/arena.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace cssfilter {
namespace {

bool isAligned(const void* p, std::size_t align) {
  return reinterpret_cast<std::uintptr_t>(p) % align == 0;
}

// Requests of every size and alignment, mixed, across several chunks: each
// block is aligned and none overlaps another (each keeps the bytes written
// into it).
TEST(ArenaTest, MixedRequestsAreAlignedAndApart) {
  Arena arena;
  EXPECT_EQ(arena.heldBytes(), 0u);  // no chunk before the first request
  struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  const std::size_t sizes[] = {1, 3, 8, 2, 16, 5, 24, 7, 100};
  for (std::size_t i = 0; i < 3000; ++i) {
    const std::size_t size = sizes[i % std::size(sizes)];
    const std::size_t align = std::size_t{1} << (i % 5);
    if (align > alignof(std::max_align_t)) continue;
    auto* bytes = static_cast<unsigned char*>(arena.allocate(size, align));
    ASSERT_TRUE(isAligned(bytes, align)) << "request " << i;
    const auto fill = static_cast<unsigned char>(i);
    std::memset(bytes, fill, size);
    blocks.push_back({bytes, size, fill});
  }
  EXPECT_GT(arena.heldBytes(), std::size_t{16} << 10);  // more than one chunk
  for (const Block& block : blocks) {
    for (std::size_t j = 0; j < block.size; ++j) ASSERT_EQ(block.bytes[j], block.fill);
  }

  struct alignas(alignof(std::max_align_t)) Wide {
    int value;
  };
  arena.allocate(1, 1);
  const Wide* wide = arena.make<Wide>(Wide{7});
  EXPECT_TRUE(isAligned(wide, alignof(std::max_align_t)));
  EXPECT_EQ(wide->value, 7);
}

// A request larger than a chunk gets one of its own; the open chunk goes on
// serving the small requests.
TEST(ArenaTest, RequestLargerThanAChunk) {
  Arena arena;
  auto* before = static_cast<char*>(arena.allocate(8, 8));
  const std::size_t held = arena.heldBytes();
  const std::size_t large = std::size_t{1} << 20;
  auto* big = static_cast<char*>(arena.allocate(large, 8));
  EXPECT_TRUE(isAligned(big, 8));
  std::memset(big, 'x', large);  // all of it is there (the sanitizers check)
  EXPECT_GE(arena.heldBytes() - held, large);
  EXPECT_LT(arena.heldBytes() - held, large + 256);
  auto* after = static_cast<char*>(arena.allocate(8, 8));
  EXPECT_EQ(after, before + 8);
  EXPECT_EQ(big[0], 'x');
  EXPECT_EQ(big[large - 1], 'x');
}

// Sizes whose sums with the chunk's header or the open range would wrap.
TEST(ArenaTest, RequestsTooLargeToHoldThrow) {
  Arena arena;
  EXPECT_THROW(arena.allocate(SIZE_MAX, 8), std::bad_alloc);  // no chunk yet
  auto* first = static_cast<char*>(arena.allocate(8, 8));
  EXPECT_THROW(arena.allocate(SIZE_MAX, 8), std::bad_alloc);
  EXPECT_THROW(arena.allocate(SIZE_MAX - 8, 1), std::bad_alloc);
  EXPECT_THROW(arena.allocateArray<uint64_t>(SIZE_MAX / 4), std::bad_array_new_length);
  EXPECT_EQ(arena.allocate(8, 8), first + 8);  // the arena goes on as before
}

// Many small objects take few chunks, which grow with what the arena holds,
// and little of the memory held stays unused.
TEST(ArenaTest, ManySmallObjectsTakeFewChunks) {
  struct Small {
    int32_t a;
    int32_t b;
    const void* p;
  };
  Arena arena;
  std::size_t chunks = 0;
  std::size_t held = 0;
  constexpr std::size_t kCount = 100000;
  for (std::size_t i = 0; i < kCount; ++i) {
    const Small* small = arena.make<Small>(Small{static_cast<int32_t>(i), 0, nullptr});
    ASSERT_EQ(small->a, static_cast<int32_t>(i));
    if (arena.heldBytes() != held) {
      ++chunks;
      held = arena.heldBytes();
    }
  }
  const std::size_t used = kCount * sizeof(Small);
  EXPECT_LT(chunks, 30u);
  EXPECT_GE(held, used);
  EXPECT_LT(held, used + used / 2);
}

TEST(ArenaTest, CopiedTextsOutliveTheirSource) {
  Arena arena;
  std::string source("p.note\0x", 8);
  const std::string_view copy = arena.copy(source);
  EXPECT_NE(copy.data(), source.data());
  source.assign(source.size(), '-');
  EXPECT_EQ(copy, std::string_view("p.note\0x", 8));  // every byte, the NUL too

  EXPECT_TRUE(arena.copy(std::string_view()).empty());
  EXPECT_EQ(arena.copy(std::string_view("abc").substr(1, 1)), "b");
}

TEST(ArenaVectorTest, GrowsKeepingTheOrder) {
  Arena arena;
  ArenaVector<uint32_t> list(arena);
  EXPECT_EQ(&list.arena(), &arena);
  EXPECT_TRUE(list.empty());
  for (uint32_t i = 0; i < 5000; ++i) list.push_back(i);
  ASSERT_EQ(list.size(), 5000u);
  for (uint32_t i = 0; i < 5000; ++i) ASSERT_EQ(list[i], i);
  EXPECT_EQ(list.front(), 0u);
  EXPECT_EQ(list.back(), 4999u);

  // Cleared, it keeps its storage for the next elements.
  const uint32_t* storage = list.data();
  list.clear();
  EXPECT_TRUE(list.empty());
  list.push_back(9);
  EXPECT_EQ(list.data(), storage);
  EXPECT_EQ(list[0], 9u);
}

TEST(ArenaVectorTest, TakeElementsLeavesTheSourceEmptyAndReusable) {
  Arena arena;
  ArenaVector<int> target(arena);
  ArenaVector<int> source(arena);
  for (int i = 0; i < 10; ++i) source.push_back(i);
  target.takeElements(source);
  EXPECT_TRUE(source.empty());
  ASSERT_EQ(target.size(), 10u);

  // Filled again, the source writes into storage that the target does not share.
  for (int i = 100; i < 105; ++i) source.push_back(i);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(target[i], i);
  target.takeElements(source);  // appends
  EXPECT_TRUE(source.empty());
  const std::vector<int> all(target.begin(), target.end());
  EXPECT_EQ(all, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101, 102, 103, 104}));

  target.takeElements(source);  // nothing to take
  EXPECT_EQ(target.size(), 15u);
  source.push_back(1);
  EXPECT_EQ(source.size(), 1u);
  EXPECT_EQ(target.back(), 104);
}

}  // namespace
}  // namespace cssfilter
