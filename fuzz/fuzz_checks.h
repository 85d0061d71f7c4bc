// What must hold whatever bytes reach the filter: shared by the fuzz targets
// and by the test that replays their corpora. Each check makes the calls, frees
// what they hand back and returns a description of the first broken promise,
// or an empty string.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "import/importer.h"
#include "platform/fault_injection.h"
#include "platform/win.h"
#include "tests/support/result_decoder.h"
#include "tests/support/scratch_file.h"

namespace cssfilter::fuzz {

// Values the outputs hold before a call, to see whether the call wrote them.
inline HGLOBAL untouchedHandle() { return reinterpret_cast<HGLOBAL>(uintptr_t{0x5EED0}); }
inline constexpr DWORD kUntouchedLength = 0xDEADBEEF;

// One import of `text` (zero-terminated): its status and what it handed back
// are checked, then the block is walked by its header and record sizes and freed.
inline std::string checkImportText(const char* text) {
  const long blocksBefore = winapiLiveBlocks();
  HGLOBAL result = untouchedHandle();
  const uint16_t status = ZV_Import(0, 0, text, &result, 0, 0);
  if (status != 0) {
    if (status != 1 && status != 9) return "import status " + std::to_string(status);
    if (result != untouchedHandle()) return "failed import wrote the result handle";
    if (winapiLiveBlocks() != blocksBefore) return "failed import left a block";
    return {};
  }
  if (result == untouchedHandle() || result == nullptr) return "import handed out no block";
  if (winapiLiveBlocks() != blocksBefore + 1) return "import left blocks besides its result";

  std::string finding;
  test::DecodedResult decoded;
  std::string error;
  if (!test::decodeResultBlock(result, decoded, error)) {
    finding = "malformed result block: " + error;
  } else if (decoded.totalSize != GlobalSize(result)) {
    finding = "result header size disagrees with the block";
  } else if (decoded.records.size() != decoded.recordCount) {
    finding = "result header count disagrees with the records";
  }
  // A block handed out must not stay locked.
  if (finding.empty() && GlobalLock(result) != nullptr && GlobalUnlock(result) != FALSE)
    finding = "result block left locked";
  if (GlobalFree(result) != nullptr && finding.empty()) finding = "result block cannot be freed";
  return finding;
}

// The bytes as ANSI text, then behind each UTF-16 byte-order mark.
inline std::string checkImport(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Bytes that begin with a byte-order mark are UTF-16 text, which a host
  // ends with a zero unit: three zero bytes end it whatever its length (and
  // any other text at its first zero byte).
  const std::string terminated = text + std::string(3, '\0');
  std::string finding = checkImportText(terminated.c_str());
  if (!finding.empty()) return "ANSI: " + finding;

  for (const char* mark : {"\xFF\xFE", "\xFE\xFF"}) {
    // Three zero bytes end the text with a zero unit whatever the length.
    std::string wide = std::string(mark, 2) + text + std::string(3, '\0');
    finding = checkImportText(wide.c_str());
    if (!finding.empty())
      return std::string(mark[0] == '\xFF' ? "UTF-16LE: " : "UTF-16BE: ") + finding;
  }
  return {};
}

using test::ScratchFile;

// A host block holding `bytes`, owned by the check.
class InputBlock {
 public:
  explicit InputBlock(const uint8_t* data, std::size_t size)
      : handle_(GlobalAlloc(GMEM_MOVEABLE, size)) {
    if (handle_ == nullptr) std::abort();
    if (size != 0) {
      void* p = GlobalLock(handle_);
      std::memcpy(p, data, size);
      GlobalUnlock(handle_);
    }
  }
  ~InputBlock() { GlobalFree(handle_); }
  InputBlock(const InputBlock&) = delete;
  InputBlock& operator=(const InputBlock&) = delete;

  HGLOBAL get() const { return handle_; }
  // Whether the block still holds `size` bytes equal to `data` and is unlocked.
  bool unchanged(const uint8_t* data, std::size_t size) const {
    if (GlobalSize(handle_) != size) return false;
    const void* p = GlobalLock(handle_);
    const bool same = p != nullptr && (size == 0 || std::memcmp(p, data, size) == 0);
    // Locked once here: TRUE from the unlock means someone else holds a lock.
    const bool stillLocked = p != nullptr && GlobalUnlock(handle_) != FALSE;
    return same && !stillLocked;
  }

 private:
  HGLOBAL handle_;
};

// The bytes as a style table block, exported into memory and into `file`:
// both modes must agree on the status and, on success, on the text.
inline std::string checkExport(const uint8_t* data, std::size_t size, const ScratchFile& file) {
  const long blocksBefore = winapiLiveBlocks();
  InputBlock input(data, size);
  std::vector<uint8_t> options(CssExporter::kOptionsSize, 0);

  HGLOBAL result = untouchedHandle();
  DWORD length = kUntouchedLength;
  const uint16_t status =
      ZV_Export(input.get(), INVALID_HANDLE_VALUE, &result, options.data(), &length);
  if (status != 0 && status != 1 && status != 10 && status != 11)
    return "memory export status " + std::to_string(status);
  if (!input.unchanged(data, size)) return "memory export changed or kept locked the host block";

  std::vector<uint8_t> text;
  if (status != 0) {
    if (result != untouchedHandle() || length != kUntouchedLength)
      return "failed memory export wrote through its output pointers";
    if (winapiLiveBlocks() != blocksBefore + 1) return "failed memory export left a block";
  } else {
    if (result == untouchedHandle() || result == nullptr)
      return "memory export handed out no block";
    if (winapiLiveBlocks() != blocksBefore + 2)
      return "memory export left blocks besides its result";
    const std::size_t blockSize = GlobalSize(result);
    const auto* p = static_cast<const char*>(GlobalLock(result));
    std::string finding;
    if (p == nullptr) {
      finding = "output block cannot be locked";
    } else {
      if (blockSize != std::size_t{length} + 1 || p[length] != 0)
        finding = "output block is not the text and one zero byte";
      else
        text.assign(p, p + length);
      GlobalUnlock(result);
    }
    if (GlobalFree(result) != nullptr && finding.empty()) finding = "output block cannot be freed";
    if (!finding.empty()) return finding;
  }

  if (!file.clear()) return "the scratch file cannot be emptied";
  DWORD fileLength = kUntouchedLength;
  HGLOBAL fileResult = untouchedHandle();
  const uint16_t fileStatus =
      ZV_Export(input.get(), file.handle(), &fileResult, nullptr, &fileLength);
  if (fileStatus != status)
    return "file export status " + std::to_string(fileStatus) + ", memory export status " +
           std::to_string(status);
  if (!input.unchanged(data, size)) return "file export changed or kept locked the host block";
  if (fileResult != untouchedHandle()) return "file export wrote the result handle";
  if (winapiLiveBlocks() != blocksBefore + 1) return "file export left a block";
  if (status != 0) {
    if (fileLength != kUntouchedLength) return "failed file export wrote the length";
    if (!file.contents().empty()) return "failed file export wrote text";
    return {};
  }
  if (fileLength != length) return "file and memory export disagree on the length";
  if (file.contents() != text) return "file and memory export disagree on the text";
  return {};
}

}  // namespace cssfilter::fuzz
