/*
 * Loads the filter's shared library, binds its three exports and words the status codes they
 * return. The constructor does all the binding, so an object that exists holds an open library and
 * three non-null function pointers; the destructor unloads it, and pointers taken from the getters
 * must not be called after that. Load and lookup failures are thrown as HostError, while
 * statusMessage explains a status by the call that returned it.
 */
#include "host/filter_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

namespace cssfilter::host {

FilterLibrary::FilterLibrary(const std::string& path) : path_(path) {
  // A name without a slash would be looked up in the library search path; an
  // option names a file, so read it as one relative to the current folder.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // Clears an error left by an earlier dl call, so that the dlerror below speaks of this dlopen.
  dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    throw HostError("cannot load the filter " + path + ": " + (reason ? reason : "unknown error"));
  }
  try {
    import_ = reinterpret_cast<CssFilterImportFunction>(find("ZV_Import"));
    export_ = reinterpret_cast<CssFilterExportFunction>(find("ZV_Export"));
    info_ = reinterpret_cast<CssFilterInfoFunction>(find("GetFilterInfo"));
  } catch (...) {
    // A constructor that throws never runs its destructor, so the handle has to be closed here.
    dlclose(handle_);
    throw;
  }
}

FilterLibrary::~FilterLibrary() { dlclose(handle_); }

void* FilterLibrary::find(const char* name) const {
  void* symbol = dlsym(handle_, name);
  if (!symbol)
    throw HostError(path_ + " is not a style-sheet filter: it has no export named " + name);
  return symbol;
}

std::string defaultLibraryPath() {
  char self[PATH_MAX];
  if (!realpath("/proc/self/exe", self)) return "libcssfilter.so";
  std::string dir(self);
  // Keeps the slash: "/a/b/host" becomes "/a/b/".
  dir.erase(dir.rfind('/') + 1);
  return dir + "libcssfilter.so";
}

const char* statusName(uint16_t status) {
  switch (status) {
    case CSSFILTER_STATUS_OK: return "Ok";
    case CSSFILTER_STATUS_BAD_INPUT: return "BadInput";
    case CSSFILTER_STATUS_OUT_OF_MEMORY: return "OutOfMemory";
    case CSSFILTER_STATUS_WRITE_ERROR: return "WriteError";
    case CSSFILTER_STATUS_FAILED: return "Failed";
    case CSSFILTER_STATUS_VERSION_TOO_NEW: return "VersionTooNew";
    case CSSFILTER_STATUS_INVALID_STYLE_NAME: return "InvalidStyleName";
    default: return "unknown";
  }
}

namespace {

// One code can mean different things for the two calls, so import and export have separate
// wordings.
const char* importReason(uint16_t status) {
  switch (status) {
    case CSSFILTER_STATUS_BAD_INPUT:
      return "the text is empty, unreadable or cannot be converted to the ANSI code page";
    case CSSFILTER_STATUS_OUT_OF_MEMORY: return "out of memory for the result block";
    case CSSFILTER_STATUS_FAILED: return "the text is not a style sheet";
    default: return "the import failed";
  }
}

const char* exportReason(uint16_t status) {
  switch (status) {
    case CSSFILTER_STATUS_BAD_INPUT: return "the style table block is missing or malformed";
    case CSSFILTER_STATUS_OUT_OF_MEMORY: return "out of memory for the output block";
    case CSSFILTER_STATUS_WRITE_ERROR: return "the output cannot be written";
    case CSSFILTER_STATUS_VERSION_TOO_NEW: return "the style table's version is above 1800";
    case CSSFILTER_STATUS_INVALID_STYLE_NAME:
      return "a style name holds one of # { } / @ \\ and cannot become a CSS selector";
    default: return "the export failed";
  }
}

}  // namespace

std::string statusMessage(FilterCall call, uint16_t status) {
  return "status " + std::to_string(status) + " (" + statusName(status) +
         "): " + (call == FilterCall::Import ? importReason(status) : exportReason(status));
}

}  // namespace cssfilter::host
