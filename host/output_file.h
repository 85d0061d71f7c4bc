// An output file that appears only when it is complete: it is written under
// a temporary name beside the target and renamed over the target by
// commit(); without commit() the temporary file is removed again, so a
// failure leaves neither a partial file nor a changed target behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter::host {

class OutputFile {
 public:
  // Creates the temporary file; raises HostError when it cannot.
  explicit OutputFile(std::string target);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The open descriptor of the temporary file.
  int descriptor() const { return fd_; }
  // Closes the file and renames it to the target; raises HostError on failure.
  void commit();

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
};

// Writes `bytes` to `path` through an OutputFile.
void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The bytes of the file at `path`; raises HostError when it cannot be read.
std::vector<uint8_t> readWholeFile(const std::string& path);

}  // namespace cssfilter::host
