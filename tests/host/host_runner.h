// Runs the built cssfilter-host program and collects what it printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cssfilter::test {

struct HostRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs cssfilter-host with `args`, standard input empty.
HostRun runHost(const std::vector<std::string>& args);

// A fresh folder that is removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries in the folder, sorted.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A file of the examples/ folder.
std::string examplePath(const std::string& name);

}  // namespace cssfilter::test
