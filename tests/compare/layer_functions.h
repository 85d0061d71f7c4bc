// The stand-in layer's memory-block functions for the dumper, which does not
// link libwinapi.so: each run loads the layer of the build it runs, and the
// definitions of GlobalAlloc, GlobalLock, GlobalUnlock, GlobalSize and
// GlobalFree in this program forward to that layer's. The host library's
// block helpers, compiled into the dumper, call them too.
#pragma once

#include <string>

namespace cssfilter::compare {

// Loads the layer at `path` and points the forwarding functions at its
// functions; raises std::runtime_error when it cannot. Returns its handle.
void* loadLayerFunctions(const std::string& path);

}  // namespace cssfilter::compare
