#include "model/arena.h"

#include <algorithm>

namespace cssfilter {

namespace {

// The first chunk serves a small sheet whole; each later one is a quarter of
// what the arena holds, so that a large job takes few chunks and leaves at
// most about a fifth of its memory unused at the end of the last one.
constexpr std::size_t kFirstChunkSize = std::size_t{16} << 10;
constexpr std::size_t kLargestChunkSize = std::size_t{64} << 20;

constexpr std::size_t kHeaderSize = alignof(std::max_align_t) > sizeof(void*)
                                        ? alignof(std::max_align_t)
                                        : sizeof(void*);

}  // namespace

Arena::~Arena() {
  for (Chunk* chunk = chunks_; chunk != nullptr;) {
    Chunk* next = chunk->next;
    ::operator delete(chunk);
    chunk = next;
  }
}

void* Arena::allocateFromNewChunk(std::size_t size, std::size_t align) {
  const std::size_t regular = std::clamp(held_ / 4, kFirstChunkSize, kLargestChunkSize);
  if (size > static_cast<std::size_t>(-1) - kHeaderSize - align) throw std::bad_alloc();
  const std::size_t needed = kHeaderSize + align + size;
  // A request larger than a regular chunk gets one of its own; the current
  // chunk stays open for the small requests that follow.
  const bool ownChunk = needed > regular;
  const std::size_t chunkSize = ownChunk ? needed : regular;
  auto* chunk = static_cast<Chunk*>(::operator new(chunkSize));
  chunk->next = chunks_;
  chunks_ = chunk;
  held_ += chunkSize;
  char* start = reinterpret_cast<char*>(chunk) + kHeaderSize;
  const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(start) + (align - 1)) & ~(align - 1);
  char* block = reinterpret_cast<char*>(at);
  if (!ownChunk) {
    bump_ = block + size;
    end_ = reinterpret_cast<char*>(chunk) + chunkSize;
  }
  return block;
}

}  // namespace cssfilter
