#include "model/small_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>

namespace cssfilter::smallpool {

using detail::ChunkHeader;
using detail::FreeBlock;
using detail::kClassCount;
using detail::kGrain;
using detail::kLargestBlock;
using detail::Pool;
using detail::threadPool;

thread_local constinit Pool detail::threadPool;

namespace {

constexpr std::size_t kFirstChunkSize = 4096;
constexpr std::size_t kLargestChunkSize = std::size_t{1} << 20;
static_assert(Pool{}.nextChunkSize == kFirstChunkSize);

// Pools that hold chunks, for frees that come from another thread than the
// block's own, and pools whose thread has ended.
std::mutex registryLock;
Pool* registryHead = nullptr;

void link(Pool& pool) {
  pool.prev = nullptr;
  pool.next = registryHead;
  if (registryHead) registryHead->prev = &pool;
  registryHead = &pool;
}

void unlink(Pool& pool) {
  if (pool.prev) pool.prev->next = pool.next;
  else registryHead = pool.next;
  if (pool.next) pool.next->prev = pool.prev;
  pool.prev = pool.next = nullptr;
}

bool inChunk(const ChunkHeader* chunk, const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  return at >= reinterpret_cast<std::uintptr_t>(chunk) && at < chunk->end;
}

bool owns(const Pool& pool, const void* p) {
  for (const ChunkHeader* c = pool.chunks; c; c = c->next)
    if (inChunk(c, p)) return true;
  return false;
}

// Under the registry lock, with no block of the pool in use.
void freeChunks(Pool& pool) {
  unlink(pool);
  for (ChunkHeader* c = pool.chunks; c;) {
    ChunkHeader* next = c->next;
    ::operator delete(c);
    c = next;
  }
  for (FreeBlock*& list : pool.freeLists) list = nullptr;
  pool.chunks = pool.lastHit = nullptr;
  pool.bump = pool.bumpEnd = nullptr;
  pool.nextChunkSize = kFirstChunkSize;
  pool.held = 0;
  pool.ownLive = 0;
  pool.remoteFrees.store(0, std::memory_order_relaxed);
}

struct ThreadPool;
void retire(ThreadPool& self) noexcept;

// The calling thread's pool (threadPool) is plain thread-local data; the
// guard's destructor settles the pool when the thread ends.
thread_local bool threadPoolRetired = false;

struct ThreadPool {
  bool armed = false;
  ~ThreadPool() { retire(*this); }
};
thread_local ThreadPool threadPoolGuard;

Pool* currentPool() { return threadPoolRetired ? nullptr : &threadPool; }

void retire(ThreadPool&) noexcept {
  threadPoolRetired = true;
  Pool& pool = threadPool;
  std::lock_guard<std::mutex> lock(registryLock);
  if (pool.chunks == nullptr) return;
  if (pool.ownLive == pool.remoteFrees.load(std::memory_order_relaxed)) {
    freeChunks(pool);
    return;
  }
  // Blocks are still in use: the pool lives on, off the thread's storage,
  // until they are freed. Should that copy not be made, the chunks stay.
  Pool* orphan = new (std::nothrow) Pool;
  if (orphan == nullptr) return;
  orphan->chunks = pool.chunks;
  orphan->held = pool.held;
  orphan->ownLive = pool.ownLive;
  orphan->remoteFrees.store(pool.remoteFrees.load(std::memory_order_relaxed), std::memory_order_relaxed);
  orphan->orphaned = true;
  unlink(pool);
  link(*orphan);
  pool.chunks = nullptr;
  // The blocks left in the free lists and the bump range, and the chunk of
  // the last one freed, are the orphan's.
  for (FreeBlock*& list : pool.freeLists) list = nullptr;
  pool.bump = pool.bumpEnd = nullptr;
  pool.lastHit = nullptr;
}

void addChunk(Pool& pool, std::size_t blockSize) {
  // Using the guard registers its destructor for this thread: a pool that
  // holds chunks is settled when its thread ends.
  threadPoolGuard.armed = true;
  std::size_t size = pool.nextChunkSize;
  while (size < sizeof(ChunkHeader) + blockSize) size *= 2;
  void* memory = ::operator new(size);  // may throw; the pool is unchanged then
  auto* chunk = static_cast<ChunkHeader*>(memory);
  chunk->end = reinterpret_cast<std::uintptr_t>(memory) + size;
  {
    std::lock_guard<std::mutex> lock(registryLock);
    if (pool.chunks == nullptr) link(pool);
    chunk->next = pool.chunks;
    pool.chunks = chunk;
  }
  pool.held += size;
  pool.bump = static_cast<char*>(memory) + sizeof(ChunkHeader);
  pool.bumpEnd = static_cast<char*>(memory) + size;
  if (pool.nextChunkSize < kLargestChunkSize) pool.nextChunkSize *= 2;
}

// A block that the calling thread's pool does not hold: another thread's,
// or one made by the global operator new after this thread's pool retired.
void releaseForeign(void* p) noexcept {
  {
    std::lock_guard<std::mutex> lock(registryLock);
    for (Pool* pool = registryHead; pool; pool = pool->next) {
      if (!owns(*pool, p)) continue;
      const long freed = pool->remoteFrees.fetch_add(1, std::memory_order_relaxed) + 1;
      if (pool->orphaned && freed == pool->ownLive) {
        freeChunks(*pool);
        delete pool;
      }
      return;
    }
  }
  ::operator delete(p);
}

// Takes a block from the bump range.
void* bumpBlock(Pool& pool, std::size_t blockSize) {
  void* block = pool.bump;
  pool.bump += blockSize;
  ++pool.ownLive;
  return block;
}

// Kept out of allocate, whose common paths then need no saved registers.
[[gnu::noinline]] void* allocateFromNewChunk(Pool& pool, std::size_t blockSize) {
  addChunk(pool, blockSize);
  return bumpBlock(pool, blockSize);
}

}  // namespace

void* detail::allocateSlowly(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargestBlock) return ::operator new(size);
  Pool* pool = currentPool();
  if (pool == nullptr) return ::operator new(size);
  const std::size_t cls = (size - 1) / kGrain;
  if (FreeBlock* head = pool->freeLists[cls]) {
    pool->freeLists[cls] = head->next;
    ++pool->ownLive;
    return head;
  }
  const std::size_t blockSize = (cls + 1) * kGrain;
  if (static_cast<std::size_t>(pool->bumpEnd - pool->bump) < blockSize) return allocateFromNewChunk(*pool, blockSize);
  return bumpBlock(*pool, blockSize);
}

void detail::settleEmptied(Pool& pool) noexcept {
  std::lock_guard<std::mutex> lock(registryLock);
  if (pool.ownLive == pool.remoteFrees.load(std::memory_order_relaxed)) freeChunks(pool);
}

void detail::releaseSlowly(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (size == 0) size = 1;
  if (size > kLargestBlock) {
    ::operator delete(p);
    return;
  }
  Pool* pool = currentPool();
  if (pool != nullptr && pool->chunks != nullptr) {
    if (pool->lastHit == nullptr || !inChunk(pool->lastHit, p)) {
      ChunkHeader* c = pool->chunks;
      while (c && !inChunk(c, p)) c = c->next;
      pool->lastHit = c;
    }
    if (pool->lastHit != nullptr) {
      const std::size_t cls = (size - 1) / kGrain;
      auto* block = static_cast<FreeBlock*>(p);
      block->next = pool->freeLists[cls];
      pool->freeLists[cls] = block;
      if (--pool->ownLive == pool->remoteFrees.load(std::memory_order_relaxed)) settleEmptied(*pool);
      return;
    }
  }
  releaseForeign(p);
}

std::size_t heldBytes() noexcept { return threadPoolRetired ? 0 : threadPool.held; }

}  // namespace cssfilter::smallpool
