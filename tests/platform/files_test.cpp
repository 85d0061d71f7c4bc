/*
 * Checks WriteFile and SetEndOfFile on real descriptors: pipes, temporary files, a full device and
 * handles that name nothing open. Descriptors are passed as handles by casting their number, and
 * the results are read back through plain POSIX calls, independent of the layer. Pipe and TempFile
 * own their descriptors and close them when the test ends.
 */
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "tests/platform/layer_fixture.h"

namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

// Owns both ends. Each close sets its descriptor to -1, so a test may close an end early and the
// destructor will not close that number again.
struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() { closeRead(), closeWrite(); }
  void closeRead() {
    if (fds[0] >= 0) close(fds[0]), fds[0] = -1;
  }
  void closeWrite() {
    if (fds[1] >= 0) close(fds[1]), fds[1] = -1;
  }
  HANDLE writer() const { return handleOf(fds[1]); }
  // Reads until end of file, which comes only once the write end is closed; until then it blocks.
  std::string drain() {
    std::string all;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0) all.append(chunk, static_cast<size_t>(n));
    return all;
  }
};

// A temporary file that holds `content`, its position at the end.
struct TempFile {
  int fd;
  explicit TempFile(const std::string& content) {
    char name[] = "/tmp/winapi-test-XXXXXX";
    fd = mkstemp(name);
    // The open descriptor keeps the file alive without its name, so nothing is left in /tmp even
    // if the test fails.
    unlink(name);
    EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  }
  ~TempFile() { close(fd); }
  std::string content() const {
    std::string all(4096, '\0');
    // pread leaves the file position alone, so a check between two calls does not change where the
    // next one writes or truncates. Content beyond 4096 bytes is cut off.
    const ssize_t n = pread(fd, all.data(), all.size(), 0);
    all.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return all;
  }
};

using FilesTest = LayerTest;

// More than a pipe holds, so the write completes over several partial writes.
TEST_F(FilesTest, WriteFileWritesEverythingIntoAPipe) {
  Pipe p;
  const std::string data(300000, 'x');
  std::string received;
  // The reader needs its own thread: once the pipe is full, the write can go on only while someone
  // drains it.
  std::thread reader([&] { received = p.drain(); });
  DWORD written = 7;
  EXPECT_TRUE(
      WriteFile(p.writer(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
  EXPECT_EQ(written, data.size());
  // Must precede the join, since drain ends only at end of file.
  p.closeWrite();
  reader.join();
  EXPECT_EQ(received, data);
}

TEST_F(FilesTest, WriteFileReportsFailureWithNothingWritten) {
  // Every write to this device fails for lack of space.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  Pipe broken;
  broken.closeRead();  // writing raises SIGPIPE/EPIPE; the call must fail, not end the process
  Pipe readOnly;
  const struct {
    const char* name;
    HANDLE file;
  } cases[] = {{"/dev/full", handleOf(full)},
               {"pipe without reader", broken.writer()},
               {"read end", handleOf(readOnly.fds[0])},
               {"closed descriptor", handleOf(1000)},
               {"invalid handle value", INVALID_HANDLE_VALUE}};
  for (const auto& c : cases) {
    DWORD written = 99;
    EXPECT_FALSE(WriteFile(c.file, "abc", 3, &written, nullptr)) << c.name;
    EXPECT_EQ(written, 0u) << c.name;
  }
  close(full);
}

TEST_F(FilesTest, WriteFileOfNothingSucceeds) {
  Pipe p;
  DWORD written = 5;
  EXPECT_TRUE(WriteFile(p.writer(), "", 0, &written, nullptr));
  EXPECT_EQ(written, 0u);
}

TEST_F(FilesTest, SetEndOfFileTruncatesAtTheCurrentPosition) {
  TempFile file("0123456789");
  ASSERT_EQ(lseek(file.fd, 4, SEEK_SET), 4);
  EXPECT_TRUE(SetEndOfFile(handleOf(file.fd)));
  EXPECT_EQ(file.content(), "0123");
  DWORD written = 0;
  // Truncation leaves the position at 4, so "xy" lands directly behind "0123".
  EXPECT_TRUE(WriteFile(handleOf(file.fd), "xy", 2, &written, nullptr));
  EXPECT_EQ(file.content(), "0123xy");
}

TEST_F(FilesTest, SetEndOfFileFailsWhereNothingCanBeTruncated) {
  Pipe p;
  TempFile readOnly("abc");
  // Opens the same unlinked file a second time, now read-only. Truncating needs a descriptor open
  // for writing, so the call below must fail and leave "abc" in place.
  const int reader = open(("/proc/self/fd/" + std::to_string(readOnly.fd)).c_str(), O_RDONLY);
  EXPECT_FALSE(SetEndOfFile(p.writer()));
  EXPECT_FALSE(SetEndOfFile(handleOf(reader)));
  EXPECT_FALSE(SetEndOfFile(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(SetEndOfFile(handleOf(1000)));
  EXPECT_EQ(readOnly.content(), "abc");
  close(reader);
}

}  // namespace
