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

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace cssfilter::smallpool {

namespace detail {

inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kClassCount = 8;  // blocks of 16, 32, ... 128 bytes
inline constexpr std::size_t kLargestBlock = kGrain * kClassCount;

struct FreeBlock {
  FreeBlock* next;
};

// At the start of every chunk; the blocks follow it.
struct alignas(kGrain) ChunkHeader {
  ChunkHeader* next;
  std::uintptr_t end;
};

// A thread's pool. Once the thread has retired its pool, the free lists, the
// bump range and lastHit stay empty, so that every request goes the slow way.
struct Pool {
  FreeBlock* freeLists[kClassCount] = {};
  ChunkHeader* chunks = nullptr;  // newest first; changed only under the registry lock
  ChunkHeader* lastHit = nullptr;  // the owner's guess for the next block freed
  char* bump = nullptr;
  char* bumpEnd = nullptr;
  std::size_t nextChunkSize = 4096;
  std::size_t held = 0;
  long ownLive = 0;                    // blocks made, less those freed by the owner
  std::atomic<long> remoteFrees{0};    // blocks freed by other threads
  bool orphaned = false;               // the owning thread has ended
  // Links of the registry of pools that hold chunks.
  Pool* prev = nullptr;
  Pool* next = nullptr;
};

// The calling thread's pool.
extern thread_local constinit Pool threadPool;

// allocate for every request that the free list or the bump range of the
// size's class does not serve at once.
void* allocateSlowly(std::size_t size);
// release for every block that is not in the chunk of the last one freed.
void releaseSlowly(void* p, std::size_t size) noexcept;
// Called when the owner has freed what it made, less the blocks that other
// threads freed: the pool may be empty, and then gives its chunks back.
void settleEmptied(Pool& pool) noexcept;

}  // namespace detail

// Throws std::bad_alloc as the global operator new does. Inline, so that the
// common requests (a block from a free list or the bump range) cost a few
// instructions.
inline void* allocate(std::size_t size) {
  if (size != 0 && size <= detail::kLargestBlock) {
    detail::Pool& pool = detail::threadPool;
    const std::size_t cls = (size - 1) / detail::kGrain;
    if (detail::FreeBlock* head = pool.freeLists[cls]) {
      pool.freeLists[cls] = head->next;
      ++pool.ownLive;
      return head;
    }
    const std::size_t blockSize = (cls + 1) * detail::kGrain;
    if (static_cast<std::size_t>(pool.bumpEnd - pool.bump) >= blockSize) {
      void* block = pool.bump;
      pool.bump += blockSize;
      ++pool.ownLive;
      return block;
    }
  }
  return detail::allocateSlowly(size);
}
// `size` is the one given to allocate for `p`; null is ignored. Inline for
// the common case: a block of the chunk that the last one freed came from.
inline void release(void* p, std::size_t size) noexcept {
  if (p != nullptr && size != 0 && size <= detail::kLargestBlock) {
    detail::Pool& pool = detail::threadPool;
    const detail::ChunkHeader* chunk = pool.lastHit;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (chunk != nullptr && at >= reinterpret_cast<std::uintptr_t>(chunk) && at < chunk->end) {
      const std::size_t cls = (size - 1) / detail::kGrain;
      auto* block = static_cast<detail::FreeBlock*>(p);
      block->next = pool.freeLists[cls];
      pool.freeLists[cls] = block;
      if (--pool.ownLive == pool.remoteFrees.load(std::memory_order_relaxed)) detail::settleEmptied(pool);
      return;
    }
  }
  detail::releaseSlowly(p, size);
}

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
