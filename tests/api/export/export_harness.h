// Calls ZV_Export as a host would and collects what it hands back.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "include/cssfilter.h"
#ifndef _WIN32
#include "platform/fault_injection.h"
#endif
#include "tests/support/sample_styles.h"
#include "tests/support/style_table_builder.h"

namespace cssfilter::test {

// Disarms whatever fault a test armed in the stand-in layer before a call.
// Windows has no fault controls: tests that arm faults are Linux-only.
inline void disarmFaults() {
#ifndef _WIN32
  winapiResetFaults();
#endif
}

// Values the outputs hold before a call, to see whether the call wrote them.
inline const HGLOBAL kUntouchedHandle = reinterpret_cast<HGLOBAL>(uintptr_t{0x5EED0});
inline constexpr DWORD kUntouchedLength = 0xDEADBEEF;

struct MemoryExport {
  uint16_t status = 0xFFFF;
  bool handedOut = false;      // a handle was stored through resultOut
  std::vector<uint8_t> block;  // the handed-out block's bytes
  DWORD length = kUntouchedLength;

  // The text, when the block is the text followed by exactly one zero byte.
  std::string text() const {
    EXPECT_TRUE(handedOut);
    if (block.empty()) {
      ADD_FAILURE() << "no block";
      return {};
    }
    EXPECT_EQ(block.back(), 0);
    EXPECT_EQ(block.size(), std::size_t{length} + 1);
    return std::string(block.begin(), block.end() - 1);
  }
};

// Memory mode, on a block holding `bytes`.
inline MemoryExport exportToMemory(const std::vector<uint8_t>& bytes) {
  GlobalBlock input = GlobalBlock::fromBytes(bytes);
  MemoryExport out;
  HGLOBAL result = kUntouchedHandle;
  std::vector<uint8_t> options(CSSFILTER_EXPORT_OPTIONS_SIZE, 0);
  out.status = ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, options.data(), &out.length);
  disarmFaults();
  if (result != kUntouchedHandle) {
    out.handedOut = true;
    GlobalBlock owned(result);
    out.block = owned.bytes();
  }
  return out;
}

inline MemoryExport exportToMemory(const StyleTable& table) { return exportToMemory(table.bytes); }

// The text of a successful memory-mode export.
inline std::string exportText(const StyleTable& table) {
  MemoryExport r = exportToMemory(table);
  EXPECT_EQ(r.status, 0);
  if (r.status != 0) return {};
  return r.text();
}

// A temporary file, opened read-write. On Windows its handle is a file
// handle; in the stand-in layer a handle carries the descriptor.
class TempFile {
 public:
#ifdef _WIN32
  TempFile() {
    char dir[MAX_PATH + 1] = {};
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n > sizeof dir || GetTempFileNameA(dir, "cex", 0, path) == 0) {
      ADD_FAILURE() << "no temporary file name";
      return;
    }
    path_ = path;
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot open " << path_;
  }
  ~TempFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!path_.empty()) DeleteFileA(path_.c_str());
  }
#else
  TempFile() {
    char path[] = "/tmp/export_test_XXXXXX";
    fd_ = ::mkstemp(path);
    path_ = path;
  }
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
  }
#endif
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

#ifdef _WIN32
  HANDLE handle() const { return handle_; }
  void write(const std::string& bytes) const {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  void seek(long position) const { SetFilePointer(handle_, position, nullptr, FILE_BEGIN); }
#else
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)); }
  void write(const std::string& bytes) const {
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void seek(off_t position) const { ::lseek(fd_, position, SEEK_SET); }
#endif
  const std::string& path() const { return path_; }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
  std::string path_;
};

// A second handle of an existing file, opened for reading only: writing
// through it or truncating it fails.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path) {
#ifdef _WIN32
    handle_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot open " << path;
#else
    fd_ = ::open(path.c_str(), O_RDONLY);
    if (fd_ < 0) ADD_FAILURE() << "cannot open " << path;
#endif
  }
  ~ReadOnlyFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

#ifdef _WIN32
  HANDLE handle() const { return handle_; }
#else
  HANDLE handle() const { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd_)); }
#endif

 private:
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  int fd_ = -1;
#endif
};

struct FileExport {
  uint16_t status = 0xFFFF;
  DWORD length = kUntouchedLength;
  HGLOBAL result = kUntouchedHandle;
};

inline FileExport exportToFile(const std::vector<uint8_t>& bytes, HANDLE file,
                               HGLOBAL* resultOut = nullptr) {
  GlobalBlock input = GlobalBlock::fromBytes(bytes);
  FileExport out;
  out.status = ZV_Export(input.get(), file, resultOut, nullptr, &out.length);
  disarmFaults();
  return out;
}

// One rule as the export prints it.
inline std::string cssRule(const std::string& selector, std::initializer_list<std::string> decls) {
  std::string s = selector + " {";
  for (const std::string& d : decls) s += "\r\n\t" + d + ";";
  return s + "\r\n}\r\n";
}

// A table holding the given styles.
inline StyleTable tableOf(std::initializer_list<StyleSpec> styles) {
  StyleTableBuilder b;
  for (const StyleSpec& s : styles) b.style(s);
  return b.build();
}

// What a plainParagraph with no other field set prints.
inline constexpr const char* kPlainMargin = "margin: 0pt 0pt 0pt 0pt";

// A page that cannot be written (for unwritable result and length pointers).
class ReadOnlyPage {
 public:
#ifdef _WIN32
  ReadOnlyPage() {
    page_ = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD old = 0;
    if (page_ != nullptr) VirtualProtect(page_, 4096, PAGE_READONLY, &old);
  }
  ~ReadOnlyPage() { VirtualFree(page_, 0, MEM_RELEASE); }
#else
  ReadOnlyPage() { page_ = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); }
  ~ReadOnlyPage() { ::munmap(page_, 4096); }
#endif
  ReadOnlyPage(const ReadOnlyPage&) = delete;
  ReadOnlyPage& operator=(const ReadOnlyPage&) = delete;
  template <class T>
  T* as() const {
    return static_cast<T*>(page_);
  }

 private:
  void* page_;
};

inline std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(CSSFILTER_SOURCE_DIR) + "/tests/api/export/fixtures/" + name,
                   std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace cssfilter::test
