// Internal hooks between the stand-in layer's functions and its test controls.
#pragma once

#include <cstdint>

namespace cssfilter::platform {

// Counts one failable call of `site` and tells whether an armed fault makes it fail.
bool failThisCall(int site);
// For a WriteFile of `count` bytes: the number of bytes an armed short write lets
// through, or `count` when none is due.
uint32_t shortWriteLimit(uint32_t count);
// Live-block bookkeeping of the movable memory.
void countBlockAllocated();
void countBlockFreed();

}  // namespace cssfilter::platform
