// Test controls of the stand-in layer (not part of the filter's interface):
// make a chosen platform call fail, and count the live memory blocks.
#pragma once

extern "C" {

enum WinapiFaultSite {
  WINAPI_FAULT_GLOBAL_ALLOC = 0,
  WINAPI_FAULT_GLOBAL_REALLOC = 1,
  WINAPI_FAULT_GLOBAL_LOCK = 2,
  WINAPI_FAULT_WRITE_FILE = 3,
  WINAPI_FAULT_SET_END_OF_FILE = 4,
  WINAPI_FAULT_ANY = 5  // counts every failable call above together
};

// The n-th call from now (1 = the next one) of `site` fails; 0 disarms it.
void winapiFailNth(int site, int n);
// The n-th WriteFile from now writes only `bytes` bytes (less than asked) and succeeds.
void winapiShortWriteNth(int n, unsigned bytes);
// Disarms every fault.
void winapiResetFaults();
// Failable calls made since the last reset (for sweeps: fail 1st, 2nd, ... in turn).
long winapiFailableCalls();
// Blocks allocated and not yet freed.
long winapiLiveBlocks();

}  // extern "C"
