// The memory of one job: objects and texts are carved one after another from
// a few large chunks, and all of it is released at once when the arena goes.
// Nothing made here is destroyed one by one, so only types that need no
// destructor are made here, and nothing here is kept per thread or locked.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cssfilter {

class Arena {
 public:
  Arena() noexcept = default;
  // Gives every chunk back.
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // `size` bytes aligned to `align` (a power of two up to the alignment of
  // std::max_align_t); throws std::bad_alloc as operator new does.
  void* allocate(std::size_t size, std::size_t align) {
    const std::uintptr_t at =
        (reinterpret_cast<std::uintptr_t>(bump_) + (align - 1)) & ~(align - 1);
    if (bump_ != nullptr && at + size <= reinterpret_cast<std::uintptr_t>(end_) &&
        at + size >= at) {
      bump_ = reinterpret_cast<char*>(at + size);
      return reinterpret_cast<char*>(at);
    }
    return allocateFromNewChunk(size, align);
  }

  // A new T in the arena. It is never destroyed: T must need no destructor.
  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // Room for `count` elements of T, not initialised.
  template <class T>
  T* allocateArray(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "the arena never runs destructors");
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocate(count * sizeof(T), alignof(T)));
  }

  // A copy of the bytes of `text` that lives as long as the arena.
  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    char* bytes = allocateArray<char>(text.size());
    std::memcpy(bytes, text.data(), text.size());
    return std::string_view(bytes, text.size());
  }

  // Bytes taken from the heap for chunks (for tests and measurements).
  std::size_t heldBytes() const noexcept { return held_; }

 private:
  struct Chunk {
    Chunk* next;
  };
  void* allocateFromNewChunk(std::size_t size, std::size_t align);

  Chunk* chunks_ = nullptr;  // newest first
  char* bump_ = nullptr;
  char* end_ = nullptr;
  std::size_t held_ = 0;
};

// A growable array in an arena, for the lists of the model: like a vector,
// but it never frees and needs no destructor. Storage that it outgrows stays
// in the arena unused. T must be trivially copyable (pointers, ids).
template <class T>
class ArenaVector {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  explicit ArenaVector(Arena& arena) noexcept : arena_(&arena) {}

  Arena& arena() const noexcept { return *arena_; }

  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* data() noexcept { return data_; }
  const T* data() const noexcept { return data_; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  T& front() noexcept { return data_[0]; }
  const T& front() const noexcept { return data_[0]; }
  T& back() noexcept { return data_[size_ - 1]; }
  const T& back() const noexcept { return data_[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) grow(capacity_ == 0 ? 4 : 2 * std::size_t{capacity_});
    data_[size_++] = value;
  }
  // Keeps the storage for the next elements.
  void clear() noexcept { size_ = 0; }
  void reserve(std::size_t count) {
    if (count > capacity_) grow(count);
  }
  // Appends the elements of `other`, in order, into new storage of exactly
  // the size needed; `other` (not this list) is left empty with its storage,
  // ready to be filled again.
  void takeElements(ArenaVector& other) {
    assert(&other != this);
    if (other.size_ != 0) {
      const std::size_t total = std::size_t{size_} + other.size_;
      checkCapacity(total);
      T* storage = arena_->allocateArray<T>(total);
      if (size_ != 0) std::memcpy(storage, data_, size_ * sizeof(T));
      std::memcpy(storage + size_, other.data_, other.size_ * sizeof(T));
      data_ = storage;
      size_ = static_cast<uint32_t>(total);
      capacity_ = size_;
    }
    other.size_ = 0;
  }

 private:
  static void checkCapacity(std::size_t count) {
    if (count > UINT32_MAX) throw std::bad_array_new_length();
  }
  void grow(std::size_t capacity) {
    checkCapacity(capacity);
    T* storage = arena_->allocateArray<T>(capacity);
    if (size_ != 0) std::memcpy(storage, data_, size_ * sizeof(T));
    data_ = storage;
    capacity_ = static_cast<uint32_t>(capacity);
  }

  Arena* arena_;
  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace cssfilter
