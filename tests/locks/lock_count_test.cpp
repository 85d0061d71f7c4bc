// The library takes no locks: a host calls it from whichever thread it likes,
// and a lock taken inside a call can meet the host's own locks. This program
// puts counting wrappers in the place of the POSIX mutex, read-write lock and
// spin lock functions (its definitions come first in the symbol lookup, for
// the libraries it loads too) and forwards to the real functions behind them.
// Only calls made from code of libcssfilter.so count: the stand-in platform
// layer stands for the system, which may lock.
//
// Each call runs on a thread of its own, as on a host's worker thread, so that
// whatever the library does when a thread first calls it and when that thread
// ends is counted as well.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "export/exporter.h"
#include "import/importer.h"
#include "tests/support/sample_styles.h"
#include "tests/support/scratch_file.h"
#include "tests/support/style_table_builder.h"

namespace cssfilter::test {
namespace {

std::atomic<bool> counting{false};
std::atomic<long> lockCount{0};
// The first counted caller, as an offset into the library (for addr2line).
std::atomic<uintptr_t> firstCallerOffset{0};
// Where libcssfilter.so is mapped; set before counting starts.
const void* libraryBase = nullptr;

void countCallFrom(const void* returnAddress) {
  if (!counting.load(std::memory_order_relaxed)) return;
  Dl_info info;
  if (dladdr(returnAddress, &info) == 0 || info.dli_fbase != libraryBase) return;
  if (lockCount.fetch_add(1) == 0)
    firstCallerOffset.store(reinterpret_cast<uintptr_t>(returnAddress) -
                            reinterpret_cast<uintptr_t>(libraryBase));
}

template <class Function>
Function realFunction(std::atomic<void*>& cache, const char* name) {
  void* f = cache.load(std::memory_order_relaxed);
  if (f == nullptr) {
    f = dlsym(RTLD_NEXT, name);
    if (f == nullptr) std::abort();
    cache.store(f, std::memory_order_relaxed);
  }
  return reinterpret_cast<Function>(f);
}

}  // namespace
}  // namespace cssfilter::test

// Visible to the libraries the program loads, despite the build's hidden
// default. The return address is taken here, in the wrapper the caller called.
#define COUNTED_LOCK(name, params, args)                                       \
  extern "C" __attribute__((visibility("default"))) int name params noexcept { \
    static std::atomic<void*> real{nullptr};                                   \
    cssfilter::test::countCallFrom(__builtin_return_address(0));               \
    return cssfilter::test::realFunction<int(*) params>(real, #name) args;     \
  }

COUNTED_LOCK(pthread_mutex_lock, (pthread_mutex_t * m), (m))
COUNTED_LOCK(pthread_mutex_trylock, (pthread_mutex_t * m), (m))
COUNTED_LOCK(pthread_mutex_timedlock, (pthread_mutex_t* __restrict m, const timespec* __restrict t),
             (m, t))
COUNTED_LOCK(pthread_mutex_clocklock,
             (pthread_mutex_t* __restrict m, clockid_t c, const timespec* __restrict t), (m, c, t))
COUNTED_LOCK(pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
COUNTED_LOCK(pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
COUNTED_LOCK(pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
COUNTED_LOCK(pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
COUNTED_LOCK(pthread_rwlock_timedrdlock,
             (pthread_rwlock_t* __restrict l, const timespec* __restrict t), (l, t))
COUNTED_LOCK(pthread_rwlock_timedwrlock,
             (pthread_rwlock_t* __restrict l, const timespec* __restrict t), (l, t))
COUNTED_LOCK(pthread_rwlock_clockrdlock,
             (pthread_rwlock_t* __restrict l, clockid_t c, const timespec* __restrict t), (l, c, t))
COUNTED_LOCK(pthread_rwlock_clockwrlock,
             (pthread_rwlock_t* __restrict l, clockid_t c, const timespec* __restrict t), (l, c, t))
COUNTED_LOCK(pthread_spin_lock, (pthread_spinlock_t * l), (l))
COUNTED_LOCK(pthread_spin_trylock, (pthread_spinlock_t * l), (l))

namespace cssfilter::test {
namespace {

// Locks counted during a call and after it, until its thread has ended.
struct LockCounts {
  long duringCall = 0;
  long atThreadEnd = 0;
};

LockCounts countLocksOnNewThread(const std::function<void()>& call) {
  lockCount = 0;
  firstCallerOffset = 0;
  long afterCall = 0;
  counting = true;
  std::thread worker([&] {
    call();
    afterCall = lockCount.load();
  });
  worker.join();
  counting = false;
  return {afterCall, lockCount.load() - afterCall};
}

std::string describe(const LockCounts& counts) {
  char offset[32];
  std::snprintf(offset, sizeof offset, "0x%jx", static_cast<uintmax_t>(firstCallerOffset.load()));
  return std::to_string(counts.duringCall) + " during the call, " +
         std::to_string(counts.atThreadEnd) +
         " when its thread ended; first from libcssfilter.so+" + offset;
}

// A sheet large enough to need more than one of any small buffer.
std::string sampleSheet() {
  std::string css;
  for (int i = 0; i < 300; ++i)
    css += "p.note" + std::to_string(i) + ", h" + std::to_string(i % 6 + 1) +
           " { color: #1f3a5f; font: bold 10pt Arial; margin: 1pt 2pt; border: 1pt solid blue }\n";
  return css;
}

std::vector<uint8_t> sampleTable() {
  StyleTableBuilder builder;
  builder.style(fullParagraph(u"[NORMAL]")).style(plainParagraph(u"Body Text"));
  for (int i = 0; i < 100; ++i) {
    StyleSpec child =
        fullCharacter(u"Strong " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                      static_cast<char16_t>(u'0' + i / 26));
    child.record().setParentIndex(1);
    builder.style(child);
  }
  return builder.build().bytes;
}

class LockCount : public ::testing::Test {
 protected:
  void SetUp() override {
    // The wrappers must be what the library's calls reach, and the library
    // must be where ZV_Import lies.
    ASSERT_EQ(dlsym(RTLD_DEFAULT, "pthread_mutex_lock"),
              reinterpret_cast<void*>(&pthread_mutex_lock));
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ZV_Import), &info), 0);
    ASSERT_NE(std::strstr(info.dli_fname, "libcssfilter.so"), nullptr) << info.dli_fname;
    libraryBase = info.dli_fbase;
  }
};

TEST_F(LockCount, ImportTakesNoLock) {
  const std::string css = sampleSheet();
  uint16_t status = 0xFFFF;
  const LockCounts counts = countLocksOnNewThread([&] {
    HGLOBAL result = nullptr;
    status = ZV_Import(0, 0, css.c_str(), &result, 0, 0);
    if (status == 0) GlobalFree(result);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(counts.duringCall + counts.atThreadEnd, 0) << describe(counts);
}

TEST_F(LockCount, ExportTakesNoLockInEitherMode) {
  const GlobalBlock table = GlobalBlock::fromBytes(sampleTable());
  {
    SCOPED_TRACE("memory mode");
    uint16_t status = 0xFFFF;
    const LockCounts counts = countLocksOnNewThread([&] {
      HGLOBAL result = nullptr;
      DWORD length = 0;
      status = ZV_Export(table.get(), INVALID_HANDLE_VALUE, &result, nullptr, &length);
      if (status == 0) GlobalFree(result);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(counts.duringCall + counts.atThreadEnd, 0) << describe(counts);
  }
  {
    SCOPED_TRACE("file mode");
    const ScratchFile file;
    ASSERT_TRUE(file.ok());
    uint16_t status = 0xFFFF;
    const LockCounts counts = countLocksOnNewThread([&] {
      DWORD length = 0;
      status = ZV_Export(table.get(), file.handle(), nullptr, nullptr, &length);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(counts.duringCall + counts.atThreadEnd, 0) << describe(counts);
  }
}

}  // namespace
}  // namespace cssfilter::test
