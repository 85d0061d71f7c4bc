// Test controls: armed faults, short writes, call and block counters.
#include "platform/fault_injection.h"
#include "platform/fault_state.h"

#include <atomic>
#include <mutex>

namespace cssfilter::platform {
namespace {

constexpr int kSiteCount = WINAPI_FAULT_ANY + 1;

struct FaultState {
  std::mutex mutex;
  int countdown[kSiteCount] = {};  // 0: disarmed; n: the n-th call from now fails
  int shortWriteCountdown = 0;
  uint32_t shortWriteBytes = 0;
};

FaultState& faults() {
  static FaultState state;
  return state;
}

std::atomic<long> failableCalls{0};
std::atomic<long> liveBlocks{0};

// Steps an armed countdown; true when it has just run out.
bool stepCountdown(int& countdown) {
  if (countdown <= 0) return false;
  return --countdown == 0;
}

}  // namespace

bool failThisCall(int site) {
  failableCalls.fetch_add(1, std::memory_order_relaxed);
  FaultState& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Both countdowns step, so that a site-specific and an ANY fault stay independent.
  bool fails = stepCountdown(state.countdown[site]);
  if (stepCountdown(state.countdown[WINAPI_FAULT_ANY])) fails = true;
  return fails;
}

uint32_t shortWriteLimit(uint32_t count) {
  FaultState& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (stepCountdown(state.shortWriteCountdown) && state.shortWriteBytes < count)
    return state.shortWriteBytes;
  return count;
}

void countBlockAllocated() { liveBlocks.fetch_add(1, std::memory_order_relaxed); }
void countBlockFreed() { liveBlocks.fetch_sub(1, std::memory_order_relaxed); }

}  // namespace cssfilter::platform

using namespace cssfilter::platform;

extern "C" {

void winapiFailNth(int site, int n) {
  if (site < 0 || site >= kSiteCount) return;
  FaultState& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.countdown[site] = n > 0 ? n : 0;
}

void winapiShortWriteNth(int n, unsigned bytes) {
  FaultState& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.shortWriteCountdown = n > 0 ? n : 0;
  state.shortWriteBytes = bytes;
}

void winapiResetFaults() {
  FaultState& state = faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (int& countdown : state.countdown) countdown = 0;
  state.shortWriteCountdown = 0;
  state.shortWriteBytes = 0;
  failableCalls.store(0, std::memory_order_relaxed);
}

long winapiFailableCalls() { return failableCalls.load(std::memory_order_relaxed); }

long winapiLiveBlocks() { return liveBlocks.load(std::memory_order_relaxed); }

}  // extern "C"
