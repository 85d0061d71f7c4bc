// Ownership of a movable global memory block until it is handed to the host.
#pragma once

#include "platform/win.h"

namespace cssfilter {

class GlobalBlockGuard {
 public:
  GlobalBlockGuard() = default;
  GlobalBlockGuard(const GlobalBlockGuard&) = delete;
  GlobalBlockGuard& operator=(const GlobalBlockGuard&) = delete;
  ~GlobalBlockGuard() { reset(); }

  HGLOBAL get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Takes `handle` over in place of the one held, without freeing that one
  // (after a reallocation the old handle is gone).
  void replace(HGLOBAL handle) { handle_ = handle; }
  // Gives the block up: it belongs to whoever receives the handle.
  HGLOBAL release() {
    HGLOBAL h = handle_;
    handle_ = nullptr;
    return h;
  }
  void reset() {
    if (handle_) GlobalFree(handle_);
    handle_ = nullptr;
  }

 private:
  HGLOBAL handle_ = nullptr;
};

}  // namespace cssfilter
