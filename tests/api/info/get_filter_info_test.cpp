// GetFilterInfo through the exported symbol of the shared library.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "include/cssfilter.h"

namespace {

// Checks how much of a caller's record GetFilterInfo fills, given the size the caller stored in
// the first four bytes. The plain tests fill a buffer with this marker, make the call and compare
// byte by byte with expectedRecord, so a write past the limit shows as a lost marker. The
// ProtectedPages tests instead put the record in or against a page with restricted access, where a
// stray read or write would fault.
constexpr unsigned char kFill = 0xAB;

// The complete record as the filter describes itself, little-endian.
std::array<unsigned char, 56> expectedRecord(uint32_t size) {
  // Value-initialised, so bytes 24 to 55, which are not set below, are expected to be zero.
  std::array<unsigned char, 56> r{};
  auto put32 = [&r](size_t at, uint32_t v) {
    for (size_t i = 0; i < 4; ++i) r[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  // The size field of the result holds the number of bytes copied, not the caller's figure: a
  // caller size of 1000 comes back as 56, one of 12 stays 12.
  put32(0, size);
  put32(4, 900);
  put32(8, 1800);
  put32(12, 1);
  put32(16, 0);
  r[20] = 0;
  r[21] = 0;
  r[22] = 0x2F;
  r[23] = 0;
  return r;
}

// A caller's buffer larger than the record, filled with a marker; the size
// field is written little-endian at its start.
std::vector<unsigned char> callerBuffer(uint32_t size) {
  // 80 bytes leave 24 marker bytes behind a full 56-byte record, enough to reveal an overrun when
  // the caller claims more than 56.
  std::vector<unsigned char> buffer(80, kFill);
  for (size_t i = 0; i < 4; ++i) buffer[i] = static_cast<unsigned char>(size >> (8 * i));
  return buffer;
}

TEST(GetFilterInfoTest, CopiesMinOfTheCallersSizeAnd56Bytes) {
  const struct {
    uint32_t callerSize;
    size_t copied;
  } cases[] = {
      {56, 56}, {57, 56}, {1000, 56}, {0xFFFFFFFFu, 56}, {12, 12}, {23, 23}, {4, 4}, {5, 5},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> buffer = callerBuffer(c.callerSize);
    GetFilterInfo(buffer.data());
    const auto expected = expectedRecord(static_cast<uint32_t>(c.copied));
    for (size_t i = 0; i < buffer.size(); ++i) {
      // With a caller size of 5, bytes 0 to 3 hold the size, byte 4 is the low byte of 900, and
      // bytes 5 to 79 must still be the marker.
      const unsigned char want = i < c.copied ? expected[i] : kFill;
      ASSERT_EQ(buffer[i], want) << "caller size " << c.callerSize << ", byte " << i;
    }
  }
}

// Bytes 0 to 22 are copied, so 0x2F at offset 22 is the last one. Byte 23 is 0 in a full record,
// so finding the marker there proves the copy stopped.
TEST(GetFilterInfoTest, SizeOf23EndsInsideInfoD) {
  std::vector<unsigned char> buffer = callerBuffer(23);
  GetFilterInfo(buffer.data());
  EXPECT_EQ(buffer[0], 23);
  EXPECT_EQ(buffer[22], 0x2F);
  EXPECT_EQ(buffer[23], kFill);
}

// A size below 4 does not even cover the size field, so that field must stay unchanged too.
TEST(GetFilterInfoTest, WritesNothingForSizesBelow4OrANullPointer) {
  for (uint32_t size = 0; size < 4; ++size) {
    std::vector<unsigned char> buffer = callerBuffer(size);
    const std::vector<unsigned char> before = buffer;
    GetFilterInfo(buffer.data());
    EXPECT_EQ(buffer, before) << "size " << size;
  }
  GetFilterInfo(nullptr);  // must simply return
}

enum class PageAccess { None, Read, ReadWrite };

// Two memory pages whose protection the test controls.
class ProtectedPages : public ::testing::Test {
 protected:
#ifdef _WIN32
  void SetUp() override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    base_ = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base_, nullptr);
  }
  void TearDown() override { VirtualFree(base_, 0, MEM_RELEASE); }

  // Sets the access of the page at `page`.
  bool protect(unsigned char* page, PageAccess access) {
    const DWORD flags = access == PageAccess::None   ? PAGE_NOACCESS
                        : access == PageAccess::Read ? PAGE_READONLY
                                                     : PAGE_READWRITE;
    DWORD old = 0;
    // The length is one page, so the neighbouring page keeps its own access.
    return VirtualProtect(page, page_, flags, &old) != 0;
  }
#else
  void SetUp() override {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    base_ = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(base_, MAP_FAILED);
  }
  void TearDown() override { munmap(base_, 2 * page_); }

  // Sets the access of the page at `page`.
  bool protect(unsigned char* page, PageAccess access) {
    const int flags = access == PageAccess::None   ? PROT_NONE
                      : access == PageAccess::Read ? PROT_READ
                                                   : PROT_READ | PROT_WRITE;
    // mprotect needs a page-aligned address, so pass only base_ or base_ + page_.
    return mprotect(page, page_, flags) == 0;
  }
#endif

  size_t page_ = 0;
  unsigned char* base_ = nullptr;
};

TEST_F(ProtectedPages, ReadableButNotWritableRecordIsLeftAlone) {
  std::memset(base_, kFill, page_);
  const uint32_t size = 56;
  std::memcpy(base_, &size, 4);  // the host is little-endian, as is this machine
  // The marker and size must be in place before this, as the test itself can no longer write to
  // the page afterwards.
  ASSERT_TRUE(protect(base_, PageAccess::Read));
  GetFilterInfo(base_);
  for (size_t i = 4; i < 56; ++i) ASSERT_EQ(base_[i], kFill) << i;
  uint32_t after = 0;
  std::memcpy(&after, base_, 4);
  EXPECT_EQ(after, 56u);
}

TEST_F(ProtectedPages, RecordRunningIntoAnUnwritablePageIsLeftAlone) {
  // The size field sits 20 bytes before a read-only page: 20 bytes would be
  // writable, but the caller claims 56.
  unsigned char* record = base_ + page_ - 20;
  std::memset(record, kFill, 20);
  const uint32_t size = 56;
  std::memcpy(record, &size, 4);
  ASSERT_TRUE(protect(base_ + page_, PageAccess::Read));
  GetFilterInfo(record);
  // A partial copy of the 20 writable bytes would fail here: byte 4 would become 0x84, the low
  // byte of 900.
  for (size_t i = 4; i < 20; ++i) ASSERT_EQ(record[i], kFill) << i;
}

TEST_F(ProtectedPages, UnreadableSizeFieldIsLeftAlone) {
  ASSERT_TRUE(protect(base_, PageAccess::None));
  GetFilterInfo(base_);  // must not fault
  // A size field that starts 2 bytes before an unreadable page.
  ASSERT_TRUE(protect(base_, PageAccess::ReadWrite));
  // The first page is accessible again by now, so only the upper half of the size field is out of
  // reach.
  ASSERT_TRUE(protect(base_ + page_, PageAccess::None));
  unsigned char* record = base_ + page_ - 2;
  // Only the two low bytes of the size 56 can be stored; the other two would lie in the unreadable
  // page.
  record[0] = 56;
  record[1] = 0;
  GetFilterInfo(record);
  EXPECT_EQ(record[0], 56);
  EXPECT_EQ(record[1], 0);
}

TEST(GetFilterInfoTest, CallsFromManyThreadsAgree) {
  std::vector<std::thread> threads;
  std::vector<std::vector<unsigned char>> buffers(8, callerBuffer(56));
  for (auto& buffer : buffers) {
    // Each thread has its own buffer, so only state inside the function could be shared. Repeated
    // calls are alike because the size written back is 56 again.
    threads.emplace_back([&buffer] {
      for (int i = 0; i < 200; ++i) GetFilterInfo(buffer.data());
    });
  }
  for (auto& t : threads) t.join();
  const auto expected = expectedRecord(56);
  for (const auto& buffer : buffers) {
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
  }
}

}  // namespace
