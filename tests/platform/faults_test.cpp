/*
 * Checks how the platform layer's calls behave when one of them is made to fail or to write only
 * part of its data. A test arms a fault by call number, makes the calls, then compares return
 * values, live block counts and pipe or file content with the expected state. Armed faults are
 * shared by all calls of the layer, so the fixture resets them before and after each test. The
 * fixture also supplies a pipe whose read end shows what was really written.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "tests/platform/layer_fixture.h"

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

// Makes a single read, so it returns at most 256 bytes. The pipe is non-blocking: when it is
// empty, read returns -1 and the result is "" where a blocking pipe would hang the test.
std::string readAvailable(int fd) {
  char chunk[256];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  return n > 0 ? std::string(chunk, static_cast<size_t>(n)) : std::string();
}

class FaultTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_EQ(pipe2(pipe_, O_NONBLOCK), 0);
  }
  void TearDown() override {
    close(pipe_[0]);
    close(pipe_[1]);
    LayerTest::TearDown();
  }
  // TearDown also runs when SetUp fails; close(-1) then merely returns an error.
  int pipe_[2] = {-1, -1};
};

TEST_F(FaultTest, AllocFailsOnTheNthCallOnly) {
  const long live = winapiLiveBlocks();
  winapiFailNth(WINAPI_FAULT_GLOBAL_ALLOC, 2);
  HGLOBAL first = GlobalAlloc(GHND, 4);
  HGLOBAL second = GlobalAlloc(GHND, 4);
  HGLOBAL third = GlobalAlloc(GHND, 4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  // Two of three requests succeeded, so the count rises by 2; the failed one adds nothing.
  EXPECT_EQ(winapiLiveBlocks(), live + 2);
  GlobalFree(first);
  GlobalFree(third);
  EXPECT_EQ(winapiLiveBlocks(), live);
}

TEST_F(FaultTest, FailedReallocationLeavesTheBlockAsItWas) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  std::memcpy(GlobalLock(h), "abc", 4);
  GlobalUnlock(h);
  winapiFailNth(WINAPI_FAULT_GLOBAL_REALLOC, 1);
  EXPECT_EQ(GlobalReAlloc(h, 64, GHND), nullptr);
  // The null result does not consume h: the handle stays valid with its old 4 bytes, and the
  // caller still has to free it.
  EXPECT_EQ(GlobalSize(h), 4u);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(h)), "abc");
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(FaultTest, FailedLockLeavesTheBlockUnlocked) {
  HGLOBAL h = GlobalAlloc(GHND, 4);
  winapiFailNth(WINAPI_FAULT_GLOBAL_LOCK, 1);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_FALSE(GlobalUnlock(h));  // was not locked
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST_F(FaultTest, WriteFailuresAndShortWrites) {
  // Starts non-zero, so that the 0 expected below must come from the failed call.
  DWORD written = 9;
  winapiFailNth(WINAPI_FAULT_WRITE_FILE, 1);
  EXPECT_FALSE(WriteFile(handleOf(pipe_[1]), "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(readAvailable(pipe_[0]), "");

  // The second write from here on takes 3 bytes; the failed write above is not counted. The pipe
  // thus receives "abcdef", "ghi" and "mn", 11 bytes, and the short write still returns TRUE.
  winapiShortWriteNth(2, 3);
  EXPECT_TRUE(WriteFile(handleOf(pipe_[1]), "abcdef", 6, &written, nullptr));
  EXPECT_EQ(written, 6u);
  EXPECT_TRUE(WriteFile(handleOf(pipe_[1]), "ghijkl", 6, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(WriteFile(handleOf(pipe_[1]), "mn", 2, &written, nullptr));
  EXPECT_EQ(written, 2u);
  EXPECT_EQ(readAvailable(pipe_[0]), "abcdefghimn");
}

TEST_F(FaultTest, SetEndOfFileFailureKeepsTheFile) {
  char name[] = "/tmp/winapi-fault-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  ASSERT_EQ(write(fd, "0123", 4), 4);
  // At position 1 a truncation would leave 1 byte, so the size 4 below shows that none took place.
  lseek(fd, 1, SEEK_SET);
  winapiFailNth(WINAPI_FAULT_SET_END_OF_FILE, 1);
  EXPECT_FALSE(SetEndOfFile(handleOf(fd)));
  EXPECT_EQ(lseek(fd, 0, SEEK_END), 4);
  close(fd);
}

// One of each failable call, in turn; each sweep step fails exactly the k-th.
TEST_F(FaultTest, AnySweepFailsEachCallInTurn) {
  char name[] = "/tmp/winapi-sweep-XXXXXX";
  const int fd = mkstemp(name);
  unlink(name);
  const long live = winapiLiveBlocks();
  // The sequence has five failable calls, so k = 6 hits none of them and all five must succeed.
  for (int k = 1; k <= 6; ++k) {
    winapiResetFaults();
    winapiFailNth(WINAPI_FAULT_ANY, k);
    bool ok[5];
    HGLOBAL h = GlobalAlloc(GHND, 4);
    ok[0] = h != nullptr;
    if (!h) h = GlobalAlloc(GHND, 4);  // keep the sequence going
    HGLOBAL moved = GlobalReAlloc(h, 8, GHND);
    ok[1] = moved != nullptr;
    if (moved) h = moved;
    ok[2] = GlobalLock(h) != nullptr;
    if (ok[2]) GlobalUnlock(h);
    DWORD written = 0;
    ok[3] = WriteFile(handleOf(fd), "x", 1, &written, nullptr) != FALSE;
    ok[4] = SetEndOfFile(handleOf(fd)) != FALSE;
    GlobalFree(h);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ok[i], i + 1 != k) << "sweep " << k << ", call " << i + 1;
    // For k = 1 the repeated allocation is a sixth counted call. GlobalUnlock and GlobalFree are
    // not counted.
    EXPECT_EQ(winapiFailableCalls(), k == 1 ? 6 : 5) << k;
  }
  EXPECT_EQ(winapiLiveBlocks(), live);
  close(fd);
}

TEST_F(FaultTest, ResetDisarms) {
  winapiFailNth(WINAPI_FAULT_GLOBAL_ALLOC, 1);
  winapiFailNth(WINAPI_FAULT_ANY, 2);
  winapiShortWriteNth(1, 0);
  winapiResetFaults();
  EXPECT_EQ(winapiFailableCalls(), 0);
  // Without the reset, these two allocations and the write would run into all three armed faults.
  HGLOBAL a = GlobalAlloc(GHND, 1);
  HGLOBAL b = GlobalAlloc(GHND, 1);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(handleOf(pipe_[1]), "ab", 2, &written, nullptr));
  EXPECT_EQ(written, 2u);
  GlobalFree(a);
  GlobalFree(b);
}

}  // namespace
