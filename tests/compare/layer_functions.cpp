/*
 * Opens a memory-block layer at run time and routes this program's Global* calls into it.
 * loadLayerFunctions has to run first, since it fills the five pointers that the definitions at
 * the end call through; a call made earlier aborts. The pointers are shared by the whole program,
 * so a second load would redirect later calls.
 */
#include "tests/compare/layer_functions.h"

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/win.h"

namespace cssfilter::compare {
namespace {

HGLOBAL(WINAPI* layerGlobalAlloc)(UINT, SIZE_T) = nullptr;
LPVOID(WINAPI* layerGlobalLock)(HGLOBAL) = nullptr;
BOOL(WINAPI* layerGlobalUnlock)(HGLOBAL) = nullptr;
SIZE_T(WINAPI* layerGlobalSize)(HGLOBAL) = nullptr;
HGLOBAL(WINAPI* layerGlobalFree)(HGLOBAL) = nullptr;

template <class Function>
void find(void* layer, const char* name, Function& out) {
  // The pointer type is deduced from the variable being filled, so the cast always matches its
  // signature.
  out = reinterpret_cast<Function>(dlsym(layer, name));
  if (out == nullptr) throw std::runtime_error(std::string("the layer has no function ") + name);
}

// A call before the layer is loaded is a fault of the dumper.
template <class Function>
Function loaded(Function f) {
  if (f == nullptr) std::abort();
  return f;
}

}  // namespace

void* loadLayerFunctions(const std::string& path) {
  // RTLD_NOW makes unresolved functions fail here, not at a later call; RTLD_LOCAL keeps the
  // layer's names out of later libraries' symbol lookup.
  void* layer = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (layer == nullptr) {
    // dlerror may return null, which must not be appended to a string.
    const char* reason = dlerror();
    throw std::runtime_error("cannot load " + path + ": " + (reason ? reason : "unknown error"));
  }
  find(layer, "GlobalAlloc", layerGlobalAlloc);
  find(layer, "GlobalLock", layerGlobalLock);
  find(layer, "GlobalUnlock", layerGlobalUnlock);
  find(layer, "GlobalSize", layerGlobalSize);
  find(layer, "GlobalFree", layerGlobalFree);
  return layer;
}

}  // namespace cssfilter::compare

using namespace cssfilter::compare;

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  return loaded(layerGlobalAlloc)(flags, bytes);
}
LPVOID WINAPI GlobalLock(HGLOBAL block) { return loaded(layerGlobalLock)(block); }
BOOL WINAPI GlobalUnlock(HGLOBAL block) { return loaded(layerGlobalUnlock)(block); }
SIZE_T WINAPI GlobalSize(HGLOBAL block) { return loaded(layerGlobalSize)(block); }
HGLOBAL WINAPI GlobalFree(HGLOBAL block) { return loaded(layerGlobalFree)(block); }

}  // extern "C"
