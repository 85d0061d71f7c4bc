// Files: a file handle carries a POSIX file descriptor in its value.
#include "platform/fault_injection.h"
#include "platform/fault_state.h"
#include "platform/winapi.h"

#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>

namespace cssfilter::platform {
namespace {

// The descriptor a handle carries, or -1 when the value cannot be one.
int descriptorOf(HANDLE file) {
  const intptr_t value = reinterpret_cast<intptr_t>(file);
  return value >= 0 && value <= INT_MAX ? static_cast<int>(value) : -1;
}

// A write into a pipe without reader must fail like the Windows call instead of
// ending the process: SIGPIPE is held back for this thread during the write,
// and one that the write raised is taken out again.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigemptyset(&pipeOnly_);
    sigaddset(&pipeOnly_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeOnly_, &previous_);
  }
  ~SigpipeGuard() {
    if (raised_ && !wasPending_) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipeOnly_, nullptr, &none) == -1 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  void noteBrokenPipe() { raised_ = true; }

 private:
  sigset_t pipeOnly_;
  sigset_t previous_;
  bool wasPending_ = false;
  bool raised_ = false;
};

// Writes all `count` bytes, over partial writes; false on the first error.
bool writeAll(int fd, const char* data, size_t count, size_t& done) {
  SigpipeGuard guard;
  done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd, data + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno == EPIPE) guard.noteBrokenPipe();
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace cssfilter::platform

using namespace cssfilter::platform;

extern "C" {

BOOL WINAPI WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPVOID) {
  if (written) *written = 0;
  if (failThisCall(WINAPI_FAULT_WRITE_FILE)) return FALSE;
  const int fd = descriptorOf(file);
  if (fd < 0 || (data == nullptr && count > 0)) return FALSE;
  const DWORD allowed = shortWriteLimit(count);
  size_t done = 0;
  if (!writeAll(fd, static_cast<const char*>(data), allowed, done)) return FALSE;
  if (written) *written = static_cast<DWORD>(done);
  return TRUE;
}

BOOL WINAPI SetEndOfFile(HANDLE file) {
  if (failThisCall(WINAPI_FAULT_SET_END_OF_FILE)) return FALSE;
  const int fd = descriptorOf(file);
  if (fd < 0) return FALSE;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return FALSE;
  int rc;
  do {
    rc = ::ftruncate(fd, position);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? TRUE : FALSE;
}

}  // extern "C"
