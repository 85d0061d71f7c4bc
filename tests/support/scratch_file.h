// An unlinked temporary file for the export's file mode, reused call after
// call: the export writes through its handle, the caller reads back what it
// wrote. POSIX only, and free of any test framework, so that the tests, the
// fuzz targets and the dumper of the comparison share it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win.h"

namespace cssfilter::test {

class ScratchFile {
 public:
  // Made in the folder `dir`; ok() tells whether that worked.
  explicit ScratchFile(const std::string& dir = "/tmp") {
    std::string path = dir + "/cssfilter-scratch-XXXXXX";
    fd_ = ::mkstemp(path.data());
    if (fd_ >= 0) ::unlink(path.c_str());
  }
  ~ScratchFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)); }
  // Empties the file and moves its position to the start; false on failure.
  bool clear() const { return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }
  std::vector<uint8_t> contents() const {
    std::vector<uint8_t> out;
    uint8_t chunk[65536];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
      if (n <= 0) break;
      out.insert(out.end(), chunk, chunk + n);
      at += n;
    }
    return out;
  }

 private:
  int fd_ = -1;
};

}  // namespace cssfilter::test
