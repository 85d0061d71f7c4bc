// Control of this test program's replaced operator new, which serves every
// allocation of the program and of the filter library it loads: count the
// allocations of one call, fail the n-th of them, and count what stays live.
// Allocations made inside the stand-in platform layer are neither counted nor
// failed: a Windows system call never throws into its caller.
#pragma once

namespace cssfilter::sweep {

// From now on allocations are counted; the n-th (1 = the next) fails with
// std::bad_alloc; 0 fails none.
void startAllocationCount(long failAt);
// Stops counting; returns the number of allocations counted (the failed one included).
long stopAllocationCount();
// Whether the armed failure happened since the last start.
bool allocationFailed();
// Counted allocations not yet freed (counted deallocations subtracted).
long liveAllocations();

// Marks a platform call on this thread, for the scope of the object.
class PlatformCallScope {
 public:
  PlatformCallScope();
  ~PlatformCallScope();
  PlatformCallScope(const PlatformCallScope&) = delete;
  PlatformCallScope& operator=(const PlatformCallScope&) = delete;
};

}  // namespace cssfilter::sweep
