#include "host/filter_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "model/status.h"

namespace cssfilter::host {

FilterLibrary::FilterLibrary(const std::string& path) : path_(path) {
  // A name without a slash would be looked up in the library search path; an
  // option names a file, so read it as one relative to the current folder.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  dlerror();
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();
    throw HostError("cannot load the filter " + path + ": " + (reason ? reason : "unknown error"));
  }
  try {
    import_ = reinterpret_cast<ImportFunction>(find("ZV_Import"));
    export_ = reinterpret_cast<ExportFunction>(find("ZV_Export"));
    info_ = reinterpret_cast<InfoFunction>(find("GetFilterInfo"));
  } catch (...) {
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
  dir.erase(dir.rfind('/') + 1);
  return dir + "libcssfilter.so";
}

const char* statusName(uint16_t status) {
  switch (static_cast<FilterStatus>(status)) {
    case FilterStatus::Ok: return "Ok";
    case FilterStatus::BadInput: return "BadInput";
    case FilterStatus::OutOfMemory: return "OutOfMemory";
    case FilterStatus::WriteError: return "WriteError";
    case FilterStatus::Failed: return "Failed";
    case FilterStatus::VersionTooNew: return "VersionTooNew";
    case FilterStatus::InvalidStyleName: return "InvalidStyleName";
  }
  return "unknown";
}

namespace {

const char* importReason(FilterStatus status) {
  switch (status) {
    case FilterStatus::BadInput:
      return "the text is empty, unreadable or cannot be converted to the ANSI code page";
    case FilterStatus::OutOfMemory: return "out of memory for the result block";
    case FilterStatus::Failed: return "the text is not a style sheet";
    default: return "the import failed";
  }
}

const char* exportReason(FilterStatus status) {
  switch (status) {
    case FilterStatus::BadInput: return "the style table block is missing or malformed";
    case FilterStatus::OutOfMemory: return "out of memory for the output block";
    case FilterStatus::WriteError: return "the output cannot be written";
    case FilterStatus::VersionTooNew: return "the style table's version is above 1800";
    case FilterStatus::InvalidStyleName: return "a style name cannot become a CSS selector";
    default: return "the export failed";
  }
}

}  // namespace

std::string statusMessage(FilterCall call, uint16_t status) {
  const FilterStatus code = static_cast<FilterStatus>(status);
  return "status " + std::to_string(status) + " (" + statusName(status) +
         "): " + (call == FilterCall::Import ? importReason(code) : exportReason(code));
}

}  // namespace cssfilter::host
