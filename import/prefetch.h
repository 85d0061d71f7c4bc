// A hint that brings memory into the processor's cache ahead of its use.
#pragma once

namespace cssfilter {

// Asks for the memory at `address` to be fetched; nothing where the
// compiler offers no way to. It never faults, whatever the address.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace cssfilter
