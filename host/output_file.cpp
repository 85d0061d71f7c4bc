/*
 * Reads whole files into memory and writes output by way of a temporary file that takes the
 * target's place only at the end. writeWholeFile fills the descriptor and then calls commit(),
 * which clears the members as it goes; the destructor closes and removes whatever they still name.
 * Failures surface as HostError with the errno text.
 */
#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/filter_library.h"

namespace cssfilter::host {
namespace {

std::string systemError() { return std::strerror(errno); }

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  // Beside the target, so that the final rename stays within one file system.
  temporary_ = target_ + ".tmp-XXXXXX";
  fd_ = mkstemp(temporary_.data());
  if (fd_ < 0) throw HostError("cannot create " + target_ + ": " + systemError());
  // mkstemp makes the file private; give it the mode a new file would get.
  const mode_t mask = umask(0);
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives mode
  // 0644.
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

void OutputFile::commit() {
  const int fd = fd_;
  // Cleared first, so that the destructor does not close the descriptor a second time.
  fd_ = -1;
  if (fsync(fd) != 0 || close(fd) != 0)
    throw HostError("cannot write " + target_ + ": " + systemError());
  if (rename(temporary_.c_str(), target_.c_str()) != 0)
    throw HostError("cannot write " + target_ + ": " + systemError());
  // Until here the destructor still removes the temporary file, also after a failed rename.
  temporary_.clear();
}

void writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  OutputFile file(path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked for; the loop goes on from `done`.
    const ssize_t n = write(file.descriptor(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw HostError("cannot write " + path + ": " + systemError());
    done += static_cast<std::size_t>(n);
  }
  file.commit();
}

std::vector<uint8_t> readWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw HostError("cannot read " + path + ": " + systemError());
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Taken before close, which may change errno.
      const std::string reason = systemError();
      close(fd);
      throw HostError("cannot read " + path + ": " + reason);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  close(fd);
  return bytes;
}

}  // namespace cssfilter::host
