// A pool for the many small model objects (declarations, selectors, rules):
// blocks of up to 128 bytes in size classes of 16, carved from chunks that
// each thread takes from the global operator new. A freed block goes back to
// its class's free list; when the last block of a thread's pool is freed, the
// pool hands all its chunks back, so that nothing outlives the job that made
// the objects. Larger sizes go straight to the global operator new.
//
// A block freed on another thread than the one that made it is counted off
// its pool and stays unused until that pool empties; a pool whose thread ends
// with blocks still in use lives on until they are freed.
#pragma once

#include <cstddef>
#include <new>

namespace cssfilter::smallpool {

// Throws std::bad_alloc as the global operator new does.
void* allocate(std::size_t size);
// `size` is the one given to allocate for `p`; null is ignored.
void release(void* p, std::size_t size) noexcept;

// Bytes held in chunks by the calling thread's pool (for tests).
std::size_t heldBytes() noexcept;

// An allocator over the pool, for the nodes of containers that hold many
// small elements.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(smallpool::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { smallpool::release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace cssfilter::smallpool

// Class-specific allocation through the pool; the deleting destructor of a
// class with a virtual destructor passes the size of the object's own type.
#define CSSFILTER_POOLED_ALLOCATION                                                                \
  static void* operator new(std::size_t size) { return ::cssfilter::smallpool::allocate(size); } \
  static void operator delete(void* p, std::size_t size) noexcept {                                \
    ::cssfilter::smallpool::release(p, size);                                                      \
  }
