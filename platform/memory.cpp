// Movable global memory. A handle is an opaque id looked up in a table, never
// the block's address and never dereferenced, so that a stray or stale handle
// fails cleanly. Every reallocation moves the block (new storage, copy, old
// storage freed) and issues a new handle, so that callers holding a stale
// address or handle are caught.
#include "platform/fault_injection.h"
#include "platform/fault_state.h"
#include "platform/winapi.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace cssfilter::platform {
namespace {

// The largest block a 32-bit process could hold; larger requests fail cleanly.
constexpr SIZE_T kMaxBlockBytes = 0x7FFFFFFF;

struct Block {
  unsigned char* data;  // at least one byte, so that a locked 0-byte block has an address
  SIZE_T size;          // the size asked for
  unsigned locks;
};

struct BlockTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block> blocks;
  uintptr_t lastId = 0;

  // Ids are never reused; their low bits are set so they are never aligned
  // addresses, and they never reach the invalid-handle value.
  HGLOBAL issue(const Block& block) {
    ++lastId;
    const uintptr_t id = (lastId << 4) | 0xA;
    // A C caller cannot take an exception: a full table fails the call.
    try {
      blocks.emplace(id, block);
    } catch (...) {
      return nullptr;
    }
    return reinterpret_cast<HGLOBAL>(id);
  }

  Block* find(HGLOBAL handle) {
    auto it = blocks.find(reinterpret_cast<uintptr_t>(handle));
    return it == blocks.end() ? nullptr : &it->second;
  }
};

BlockTable& table() {
  static BlockTable* instance = new BlockTable;  // outlives every static destructor
  return *instance;
}

unsigned char* allocateStorage(SIZE_T bytes, bool zero) {
  const SIZE_T storage = bytes == 0 ? 1 : bytes;
  void* p = zero ? std::calloc(storage, 1) : std::malloc(storage);
  return static_cast<unsigned char*>(p);
}

}  // namespace
}  // namespace cssfilter::platform

using namespace cssfilter::platform;

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (failThisCall(WINAPI_FAULT_GLOBAL_ALLOC)) return nullptr;
  if (bytes > kMaxBlockBytes) return nullptr;
  unsigned char* data = allocateStorage(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!data) return nullptr;
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  HGLOBAL handle = t.issue(Block{data, bytes, 0});
  if (!handle) {
    std::free(data);
    return nullptr;
  }
  countBlockAllocated();
  return handle;
}

HGLOBAL WINAPI GlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
  if (failThisCall(WINAPI_FAULT_GLOBAL_REALLOC)) return nullptr;
  if (bytes > kMaxBlockBytes) return nullptr;
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = t.find(handle);
  if (!block) return nullptr;
  unsigned char* data = allocateStorage(bytes, false);
  if (!data) return nullptr;  // the old block stays as it was
  const SIZE_T kept = bytes < block->size ? bytes : block->size;
  if (kept) std::memcpy(data, block->data, kept);
  if (bytes > kept) {
    // Grown bytes are zero with GMEM_ZEROINIT; otherwise they hold a fill
    // pattern, so that reading them unasked shows in tests.
    std::memset(data + kept, (flags & GMEM_ZEROINIT) ? 0 : 0xCD, bytes - kept);
  }
  HGLOBAL movedHandle = t.issue(Block{data, bytes, block->locks});
  if (!movedHandle) {
    std::free(data);
    return nullptr;  // the old block stays as it was
  }
  std::free(block->data);
  t.blocks.erase(reinterpret_cast<uintptr_t>(handle));
  return movedHandle;
}

LPVOID WINAPI GlobalLock(HGLOBAL handle) {
  if (failThisCall(WINAPI_FAULT_GLOBAL_LOCK)) return nullptr;
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = t.find(handle);
  if (!block) return nullptr;
  ++block->locks;
  return block->data;
}

// Nonzero while the block stays locked; zero once the count reaches 0, when it
// was not locked, or for a handle that is not a live block.
BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = t.find(handle);
  if (!block || block->locks == 0) return FALSE;
  --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

SIZE_T WINAPI GlobalSize(HGLOBAL handle) {
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = t.find(handle);
  return block ? block->size : 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
  BlockTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* block = t.find(handle);
  if (!block) return handle;
  std::free(block->data);
  t.blocks.erase(reinterpret_cast<uintptr_t>(handle));
  countBlockFreed();
  return nullptr;
}

}  // extern "C"
