// host/: cssfilter-host, the stand-in for the word-processing host, and in
// host/lib/ the host library that it shares with the tests (the result block
// decoded, style-table blocks built). The host reaches the filter only
// through its exports and the public header (include/cssfilter.h, with the
// status codes): it may include platform/, format/, include/ and model/ (the
// filter description, model/filter_info.h), never parser/, import/, export/
// or library/.
//
// The filter as a host sees it: a shared library loaded at run time whose
// three exports are found by name, and the status codes they return.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "include/cssfilter.h"

namespace cssfilter::host {

// A failure that ends the program with a message (and a non-zero exit).
struct HostError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FilterLibrary {
 public:
  // Loads the library at `path` and finds its three exports; a library that
  // does not load or lacks one of them raises HostError.
  explicit FilterLibrary(const std::string& path);
  ~FilterLibrary();
  FilterLibrary(const FilterLibrary&) = delete;
  FilterLibrary& operator=(const FilterLibrary&) = delete;

  const std::string& path() const { return path_; }
  CssFilterImportFunction zvImport() const { return import_; }
  CssFilterExportFunction zvExport() const { return export_; }
  CssFilterInfoFunction getFilterInfo() const { return info_; }

 private:
  void* find(const char* name) const;

  std::string path_;
  void* handle_ = nullptr;
  CssFilterImportFunction import_ = nullptr;
  CssFilterExportFunction export_ = nullptr;
  CssFilterInfoFunction info_ = nullptr;
};

// libcssfilter.so in the folder of the running program.
std::string defaultLibraryPath();

// The name of a status code ("Failed" for 9), "unknown" for others.
const char* statusName(uint16_t status);

enum class FilterCall { Import, Export };

// "status 9 (Failed): the text is not a style sheet".
std::string statusMessage(FilterCall call, uint16_t status);

}  // namespace cssfilter::host
