#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/platform/layer_fixture.h"

namespace {

const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));

// Three pages: read-write, read-only, no access; and an address just unmapped.
class ProbeMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    void* p = mmap(nullptr, 3 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(p, MAP_FAILED);
    base_ = static_cast<char*>(p);
    std::memset(base_, 'a', 2 * kPage);
    base_[2 * kPage - 1] = '\0';  // the read-only page ends with a terminator
    ASSERT_EQ(mprotect(readOnly(), kPage, PROT_READ), 0);
    ASSERT_EQ(mprotect(noAccess(), kPage, PROT_NONE), 0);
    void* u = mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(u, MAP_FAILED);
    ASSERT_EQ(munmap(u, kPage), 0);
    unmapped_ = static_cast<char*>(u);
  }
  void TearDown() override { munmap(base_, 3 * kPage); }

  char* readWrite() const { return base_; }
  char* readOnly() const { return base_ + kPage; }
  char* noAccess() const { return base_ + 2 * kPage; }
  char* unmapped() const { return unmapped_; }

  char* base_ = nullptr;
  char* unmapped_ = nullptr;
};

TEST_F(ProbeMemory, ReadAndWriteProbes) {
  char stack[8] = {};
  const struct {
    const char* name;
    void* p;
    UINT_PTR bytes;
    bool badRead, badWrite;
  } cases[] = {
      {"null", nullptr, 1, true, true},
      {"null, no bytes", nullptr, 0, false, false},
      {"stack", stack, sizeof stack, false, false},
      {"read-write page", readWrite(), kPage, false, false},
      {"read-only page", readOnly(), kPage, false, true},
      {"read-write into read-only", readWrite() + kPage - 2, 4, false, true},
      {"no-access page", noAccess(), 1, true, true},
      {"read-only into no-access", noAccess() - 1, 2, true, true},
      {"unmapped", unmapped(), 4, true, true},
      {"unmapped, no bytes", unmapped(), 0, false, false},
      {"wraps around", reinterpret_cast<void*>(UINTPTR_MAX - 2), 16, true, true},
      {"size wraps", stack, UINTPTR_MAX, true, true},
      {"code", reinterpret_cast<void*>(&IsBadReadPtr), 4, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBadReadPtr(c.p, c.bytes) != FALSE, c.badRead) << c.name;
    EXPECT_EQ(IsBadWritePtr(c.p, c.bytes) != FALSE, c.badWrite) << c.name;
  }
}

// Strings whose last byte is the last readable byte before a no-access page:
// the probe must stop at the terminator and not look beyond.
TEST_F(ProbeMemory, StringProbeStopsAtTheTerminator) {
  char* const edge = noAccess();  // the first byte that cannot be read
  std::memcpy(readWrite() + 10, "text", 5);
  const struct {
    const char* name;
    const char* p;
    UINT_PTR max;
    bool bad;
  } cases[] = {
      {"null", nullptr, 0xFFFFFFFF, true},
      {"null, max 0", nullptr, 0, false},
      {"short text", readWrite() + 10, 0xFFFFFFFF, false},
      {"ends at the page boundary", edge - 10, 0xFFFFFFFF, false},
      {"only the terminator", edge - 1, 0xFFFFFFFF, false},
      {"crosses into the read-only page", readWrite() + kPage - 3, 0xFFFFFFFF, false},
      {"starts in no-access memory", edge, 0xFFFFFFFF, true},
      {"unmapped", unmapped(), 0xFFFFFFFF, true},
      {"unmapped, max 0", unmapped(), 0, false},
      {"literal", "literal", 0xFFFFFFFF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBadStringPtrA(c.p, c.max) != FALSE, c.bad) << c.name;
}

// Without a terminator the text runs into the no-access page; as on Windows,
// a text whose first `max` bytes are readable is not bad.
TEST_F(ProbeMemory, StringProbeWithoutTerminator) {
  ASSERT_EQ(mprotect(readOnly(), kPage, PROT_READ | PROT_WRITE), 0);
  noAccess()[-1] = 'a';
  ASSERT_EQ(mprotect(readOnly(), kPage, PROT_READ), 0);
  const char* text = noAccess() - 10;
  const struct {
    UINT_PTR max;
    bool bad;
  } cases[] = {{0xFFFFFFFF, true}, {11, true}, {10, false}, {1, false}};
  for (const auto& c : cases) EXPECT_EQ(IsBadStringPtrA(text, c.max) != FALSE, c.bad) << c.max;
  EXPECT_TRUE(IsBadStringPtrA(reinterpret_cast<const char*>(UINTPTR_MAX - 4), 0xFFFFFFFF));
}

// Texts searched in spans that grow with the text: a terminator just before
// a no-access page where a span would reach past it, and texts longer than
// the part that is faulted in, ending at the no-access page or running into it.
TEST(ProbeLongText, StringProbeOverManyPages) {
  const size_t pages = 160;  // more than is faulted in before the map decides
  void* p = mmap(nullptr, (pages + 1) * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                 -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  char* const text = static_cast<char*>(p);
  char* const edge = text + pages * kPage;  // the first byte that cannot be read
  ASSERT_EQ(mprotect(edge, kPage, PROT_NONE), 0);
  std::memset(text, 'a', pages * kPage);
  const auto probe = [&](size_t readable, UINT_PTR max) {
    EXPECT_EQ(mprotect(text + readable, edge - (text + readable), PROT_NONE), 0);
    const bool bad = IsBadStringPtrA(text, max) != FALSE;
    EXPECT_EQ(mprotect(text, pages * kPage, PROT_READ | PROT_WRITE), 0);
    return bad;
  };
  text[4 * kPage - 1] = '\0';
  EXPECT_FALSE(probe(4 * kPage, 0xFFFFFFFF)) << "zero in the fourth page, the fifth no-access";
  text[4 * kPage - 1] = 'a';
  EXPECT_TRUE(probe(4 * kPage, 0xFFFFFFFF)) << "no zero before the fifth page";
  EXPECT_FALSE(probe(4 * kPage, 4 * kPage)) << "max ends at the fifth page";
  EXPECT_TRUE(probe(pages * kPage, 0xFFFFFFFF)) << "no zero in all of it";
  EXPECT_FALSE(probe(pages * kPage, pages * kPage));
  EXPECT_TRUE(probe(pages * kPage, pages * kPage + 1));
  edge[-1] = '\0';
  EXPECT_FALSE(probe(pages * kPage, 0xFFFFFFFF)) << "zero in the last readable byte";
  munmap(p, (pages + 1) * kPage);
}

// Probes follow the memory map as it changes: what a probe found readable or
// writable a moment ago says nothing about the next probe.
TEST(ProbeChanges, ProbesSeeMemoryMappedUnmappedAndReprotected) {
  void* p = mmap(nullptr, 2 * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(p, MAP_FAILED);
  char* const page = static_cast<char*>(p);
  const auto probe = [&](const char* step, bool badRead, bool badWrite) {
    EXPECT_EQ(IsBadReadPtr(page, kPage) != FALSE, badRead) << step;
    EXPECT_EQ(IsBadWritePtr(page, kPage) != FALSE, badWrite) << step;
    EXPECT_EQ(IsBadStringPtrA(page, 0xFFFFFFFF) != FALSE, badRead) << step;
  };
  // Not yet touched: the pages are mapped, though nothing backs them yet.
  probe("fresh mapping", false, false);
  page[kPage] = 'x';
  ASSERT_EQ(mprotect(page, kPage, PROT_READ), 0);
  probe("made read-only", false, true);
  ASSERT_EQ(mprotect(page, kPage, PROT_NONE), 0);
  probe("made no-access", true, true);
  ASSERT_EQ(mprotect(page, kPage, PROT_READ | PROT_WRITE), 0);
  probe("made read-write again", false, false);
  ASSERT_EQ(munmap(page, kPage), 0);
  probe("unmapped", true, true);
  EXPECT_FALSE(IsBadReadPtr(page + kPage, kPage)) << "the page after it stays";
  void* again =
      mmap(page, kPage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  ASSERT_EQ(again, static_cast<void*>(page));
  probe("mapped again, read-only", false, true);
  EXPECT_EQ(page[kPage], 'x') << "no probe writes";
  munmap(page, 2 * kPage);
}

// Pages that a read cannot fault in although the map calls them readable: a
// file mapping past the file's end. The map decides, as for any other page.
TEST(ProbeChanges, MappingPastTheFilesEndIsAsTheMapSays) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(ftruncate(fileno(file), static_cast<off_t>(kPage)), 0);
  void* p = mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fileno(file), 0);
  ASSERT_NE(p, MAP_FAILED);
  char* const pastEnd = static_cast<char*>(p) + kPage;
  EXPECT_FALSE(IsBadReadPtr(p, 2 * kPage));
  EXPECT_FALSE(IsBadReadPtr(pastEnd, 1));
  EXPECT_TRUE(IsBadWritePtr(pastEnd, 1));
  EXPECT_FALSE(IsBadStringPtrA(static_cast<char*>(p), 0xFFFFFFFF)) << "the file's bytes are zeros";
  munmap(p, 2 * kPage);
  std::fclose(file);
}

// A heap text next to its allocator's guard bytes: probing stays silent
// under the address sanitizer and reads nothing past the terminator.
TEST(ProbeHeap, HeapTextIsReadable) {
  char* text = static_cast<char*>(std::malloc(5));
  std::memcpy(text, "abcd", 5);
  EXPECT_FALSE(IsBadStringPtrA(text, 0xFFFFFFFF));
  EXPECT_FALSE(IsBadReadPtr(text, 5));
  EXPECT_FALSE(IsBadWritePtr(text, 5));
  std::free(text);
}

}  // namespace
