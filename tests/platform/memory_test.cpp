/*
 * Checks the layer's movable memory blocks: allocation, locking, reallocation and freeing, with
 * valid, stale and foreign handles and from many threads. A handle is turned into an address by
 * GlobalLock, and a successful GlobalReAlloc replaces the handle, so the tests carry on with the
 * returned one. Several tests compare winapiLiveBlocks before and after to show that no block is
 * lost or counted twice.
 */
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/platform/layer_fixture.h"

namespace {

using MemoryTest = LayerTest;

TEST_F(MemoryTest, HandleIsNotTheAddressAndZeroInitFills) {
  const long live = winapiLiveBlocks();
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(winapiLiveBlocks(), live + 1);
  EXPECT_EQ(GlobalSize(h), 16u);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void*>(p), h);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
  // FALSE is no error here: it says that the lock count has reached zero.
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(winapiLiveBlocks(), live);
}

TEST_F(MemoryTest, ZeroByteBlockHasSizeZeroAndCanBeLocked) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalSize(h), 0u);
  // Even a block without bytes has an address, so null from GlobalLock keeps its meaning of
  // failure.
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, OversizedRequestFailsCleanly) {
  const long live = winapiLiveBlocks();
  // No block of this size can exist; the live count at the end shows that the failed requests left
  // nothing behind.
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_MAX), nullptr);
  HGLOBAL h = GlobalAlloc(GHND, 4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalReAlloc(h, SIZE_MAX, GHND), nullptr);
  EXPECT_EQ(GlobalSize(h), 4u);  // the block stays as it was
  GlobalFree(h);
  EXPECT_EQ(winapiLiveBlocks(), live);
}

// Growth moves the block, keeps the content and zero-fills what it adds;
// the old handle and address are no longer valid.
TEST_F(MemoryTest, ReallocationMovesKeepsContentAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  ASSERT_NE(h, nullptr);
  void* before = GlobalLock(h);
  std::memcpy(before, "abcd", 4);
  GlobalUnlock(h);

  struct Step {
    SIZE_T size;
    const char* content;  // the expected bytes
  } steps[] = {{10, "abcd\0\0\0\0\0\0"}, {3, "abc"}, {6, "abc\0\0\0"}};
  // Sizes go 4, 10, 3, 6. The last step matters most: shrinking to 3 drops the "d", and growing to
  // 6 must give zeros there, not the old byte.
  for (const Step& step : steps) {
    HGLOBAL grown = GlobalReAlloc(h, step.size, GMEM_MOVEABLE | GMEM_ZEROINIT);
    ASSERT_NE(grown, nullptr) << step.size;
    EXPECT_NE(grown, h);
    EXPECT_EQ(GlobalSize(h), 0u) << "stale handle still answers";
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(grown), step.size);
    void* after = GlobalLock(grown);
    ASSERT_NE(after, nullptr);
    // Expected of the shrinking step too, not just of growth.
    EXPECT_NE(after, before) << "the block did not move";
    EXPECT_EQ(std::memcmp(after, step.content, step.size), 0) << step.size;
    GlobalUnlock(grown);
    before = after;
    h = grown;
  }
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST_F(MemoryTest, LocksNestAndUnlockReportsTheRemainingCount) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  void* first = GlobalLock(h);
  void* second = GlobalLock(h);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
  EXPECT_FALSE(GlobalUnlock(h));  // was not locked
  // A lock survives a reallocation under the new handle.
  GlobalLock(h);
  HGLOBAL moved = GlobalReAlloc(h, 32, GHND);
  ASSERT_NE(moved, nullptr);
  // One lock came along, so this unlock takes the count from 1 to 0 and returns FALSE; the next
  // finds nothing locked.
  EXPECT_FALSE(GlobalUnlock(moved));
  EXPECT_FALSE(GlobalUnlock(moved));
  GlobalFree(moved);
}

TEST_F(MemoryTest, ForeignAndFreedHandlesFailCleanly) {
  HGLOBAL freed = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(freed), nullptr);
  int local = 0;
  void* heap = std::malloc(16);
  // A freed handle, a made-up number, a stack address, a heap address the layer did not hand out,
  // and the invalid handle value.
  const HGLOBAL handles[] = {freed, reinterpret_cast<HGLOBAL>(0x1234), &local, heap,
                             INVALID_HANDLE_VALUE};
  const long live = winapiLiveBlocks();
  for (HGLOBAL h : handles) {
    SCOPED_TRACE(reinterpret_cast<uintptr_t>(h));
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 64, GHND), nullptr);
    // GlobalFree reports failure by returning the handle it was given, and success by returning
    // null.
    EXPECT_EQ(GlobalFree(h), h);
  }
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
  EXPECT_EQ(winapiLiveBlocks(), live);
  std::free(heap);
}

TEST_F(MemoryTest, ConcurrentUseKeepsBlocksApart) {
  const long live = winapiLiveBlocks();
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        HGLOBAL h = GlobalAlloc(GHND, 1);
        // The block starts with 1 byte and size is the size it grows to next, so size / 2 - 1 is
        // the last byte of the current block. Offsets 0, 1, 3, 7, 15 and 31 receive the thread's
        // number. A failed reallocation makes h null and ends the loop.
        for (SIZE_T size = 2; size <= 64 && h; size *= 2) {
          auto* p = static_cast<unsigned char*>(GlobalLock(h));
          p[size / 2 - 1] = static_cast<unsigned char>(t);
          GlobalUnlock(h);
          h = GlobalReAlloc(h, size, GHND);
        }
        auto* p = static_cast<unsigned char*>(GlobalLock(h));
        // Bytes 0 and 31 come from the first and last marking and must have survived the moves.
        // Byte 63 was added by the last growth and never marked, so it must be zero. A null p
        // counts as a failure.
        const bool ok = p && p[0] == t && p[31] == t && p[63] == 0;
        GlobalUnlock(h);
        GlobalFree(h);
        if (!ok) ADD_FAILURE() << "thread " << t << " saw a foreign block";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(winapiLiveBlocks(), live);
}

}  // namespace
