// Pointer probes. A probe first asks the kernel to fault the range's pages in
// for the access (madvise MADV_POPULATE_READ or MADV_POPULATE_WRITE): that
// succeeds only when every page is mapped with the access, changes no byte,
// and costs one system call. Where it fails (memory not mapped or without the
// access, but also special mappings that cannot be faulted in, such as a file
// mapping past the file's end, or kernels without these requests), the
// process's own memory map (/proc/self/maps) decides. Either way a probe
// never touches memory that is not mapped with the access and never writes
// to what it probes.
#include "platform/winapi.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace cssfilter::platform {
namespace {

struct Region {
  uintptr_t start;
  uintptr_t end;  // one past the last byte
  bool readable;
  bool writable;
};

// Reads the memory map one region at a time, in rising address order.
class MemoryMap {
 public:
  MemoryMap() {
    do {
      fd_ = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
  }
  ~MemoryMap() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryMap(const MemoryMap&) = delete;
  MemoryMap& operator=(const MemoryMap&) = delete;

  bool next(Region& region) {
    char line[256];
    size_t length = 0;
    for (;;) {
      int c = nextChar();
      if (c < 0) {
        if (length == 0) return false;
        break;
      }
      if (c == '\n') break;
      if (length + 1 < sizeof line) line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return parse(line, region);
  }

 private:
  int nextChar() {
    if (pos_ == used_) {
      if (fd_ < 0) return -1;
      ssize_t n;
      do {
        n = ::read(fd_, buffer_, sizeof buffer_);
      } while (n < 0 && errno == EINTR);
      if (n <= 0) return -1;
      used_ = static_cast<size_t>(n);
      pos_ = 0;
    }
    return static_cast<unsigned char>(buffer_[pos_++]);
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  static const char* parseHex(const char* p, uintptr_t& value) {
    value = 0;
    int d;
    const char* start = p;
    while ((d = hexDigit(*p)) >= 0) {
      value = (value << 4) | static_cast<uintptr_t>(d);
      ++p;
    }
    return p == start ? nullptr : p;
  }

  // "start-end perms ..."
  static bool parse(const char* line, Region& region) {
    const char* p = parseHex(line, region.start);
    if (!p || *p != '-') return false;
    p = parseHex(p + 1, region.end);
    if (!p || *p != ' ') return false;
    region.readable = p[1] == 'r';
    region.writable = p[1] != '\0' && p[2] == 'w';
    return region.end > region.start;
  }

  int fd_ = -1;
  char buffer_[4096];
  size_t used_ = 0;
  size_t pos_ = 0;
};

enum class Access { Read, Write };

bool allows(const Region& region, Access access) {
  return access == Access::Read ? region.readable : region.writable;
}

// True when every byte of [start, end) lies in mapped memory with the access,
// by the memory map.
bool mapAllows(uintptr_t start, uintptr_t end, Access access) {
  MemoryMap map;
  Region region;
  uintptr_t cursor = start;
  while (map.next(region)) {
    if (region.end <= cursor) continue;
    if (region.start > cursor || !allows(region, access)) return false;
    if (region.end >= end) return true;
    cursor = region.end;
  }
  return false;
}

uintptr_t pageSize() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

// True when the kernel faults in every page of [start, end) for the access,
// which it does only for pages mapped with it. False says nothing more: the
// memory map has the answer then. Writable pages are made ready for writing
// (a shared copy is copied, as a first write would), but no byte changes.
bool faultsIn(uintptr_t start, uintptr_t end, Access access) {
  const uintptr_t first = start & ~(pageSize() - 1);
  const int advice = access == Access::Read ? MADV_POPULATE_READ : MADV_POPULATE_WRITE;
  return ::madvise(reinterpret_cast<void*>(first), end - first, advice) == 0;
}

bool rangeAllows(uintptr_t start, uintptr_t end, Access access) {
  return faultsIn(start, end, access) || mapAllows(start, end, access);
}

bool isBadRange(const void* p, UINT_PTR bytes, Access access) {
  if (bytes == 0) return false;
  if (p == nullptr) return true;
  const uintptr_t start = reinterpret_cast<uintptr_t>(p);
  // A range that wraps around, or reaches, the top of the address space is bad.
  if (bytes > UINTPTR_MAX - start) return true;
  return !rangeAllows(start, start + bytes, access);
}

#if defined(__SANITIZE_ADDRESS__)
#define CSSFILTER_PROBE_BYTEWISE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CSSFILTER_PROBE_BYTEWISE 1
#endif
#endif

// Looks for a zero byte in [start, end), memory already known to be readable.
// The bytes may lie in regions the address sanitizer marks as off limits
// (a caller's text next to a heap redzone, say): reading them is the probe's
// purpose, so under the sanitizer this scan is a plain loop that is not
// instrumented; elsewhere memchr finds the zero (the range is mapped readable
// as a whole, so whatever memchr reads around it is too).
__attribute__((no_sanitize("address"))) bool findZero(uintptr_t start, uintptr_t end) {
#ifndef CSSFILTER_PROBE_BYTEWISE
  return start < end && std::memchr(reinterpret_cast<const void*>(start), 0, end - start);
#else
  for (uintptr_t a = start; a < end; ++a)
    if (*reinterpret_cast<const unsigned char*>(a) == 0) return true;
  return false;
#endif
}

// IsBadStringPtrA by the memory map alone, from `cursor` on: the regions that
// hold [cursor, limit) are searched in turn for the terminator.
BOOL mapFindsBadString(uintptr_t cursor, uintptr_t limit, bool wraps) {
  MemoryMap map;
  Region region;
  while (map.next(region)) {
    if (region.end <= cursor) continue;
    if (region.start > cursor || !region.readable) return TRUE;
    const uintptr_t stop = region.end < limit ? region.end : limit;
    if (findZero(cursor, stop)) return FALSE;
    if (stop == limit) return wraps ? TRUE : FALSE;
    cursor = stop;
  }
  return TRUE;
}

}  // namespace
}  // namespace cssfilter::platform

using namespace cssfilter::platform;

extern "C" {

BOOL WINAPI IsBadReadPtr(const void* p, UINT_PTR bytes) {
  return isBadRange(p, bytes, Access::Read) ? TRUE : FALSE;
}

BOOL WINAPI IsBadWritePtr(void* p, UINT_PTR bytes) {
  return isBadRange(p, bytes, Access::Write) ? TRUE : FALSE;
}

// Bad when a byte up to the terminating zero, or up to `max` bytes when no
// zero comes first, is not readable. The text is faulted in and searched a
// span at a time, as far as the first zero: the rest of the first page, then
// spans that double. Past its first 256 KB, and wherever a span cannot be
// faulted in, the memory map decides the rest: faulting in a page costs
// about 0.8 us, reading the map about 100 us (a 13 MB text: 0.4 ms so, as
// by the map alone; 1.1 ms faulting all of it in, 5.7 ms a page at a time).
BOOL WINAPI IsBadStringPtrA(LPCSTR text, UINT_PTR max) {
  if (max == 0) return FALSE;
  if (text == nullptr) return TRUE;
  const uintptr_t start = reinterpret_cast<uintptr_t>(text);
  const bool wraps = max > UINTPTR_MAX - start;
  const uintptr_t limit = wraps ? UINTPTR_MAX : start + max;  // exclusive
  constexpr uintptr_t kFaultedInBytes = uintptr_t{256} << 10;
  const uintptr_t page = pageSize();
  uintptr_t span = page;
  uintptr_t cursor = start;
  while (cursor - start < kFaultedInBytes) {
    const uintptr_t spanStart = cursor & ~(page - 1);
    const uintptr_t stop = span > limit - spanStart ? limit : spanStart + span;
    if (!faultsIn(cursor, stop, Access::Read)) break;
    if (findZero(cursor, stop)) return FALSE;
    if (stop == limit) return wraps ? TRUE : FALSE;
    cursor = stop;
    span *= 2;
  }
  return mapFindsBadString(cursor, limit, wraps);
}

}  // extern "C"
