#include "export/exporter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "model/status.h"
#include "model/stylesheet.h"

namespace cssfilter {

CssExporter::CssExporter(HGLOBAL inputBlock, HANDLE outputFile, HGLOBAL* resultOut,
                         const void* options, DWORD* lengthOut)
    : inputBlock_(inputBlock),
      outputFile_(outputFile),
      resultOut_(resultOut),
      options_(options),
      lengthOut_(lengthOut),
      stylesheet_(std::make_unique<Stylesheet>()),
      styleSelectors_(stylesheet_->arena()),
      styleDeclarations_(stylesheet_->arena()) {}

CssExporter::~CssExporter() {
  if (inputData_) GlobalUnlock(inputBlock_);
  inputData_ = nullptr;
  outputBlock_.reset();
  stylesheet_.reset();
}

void CssExporter::run() {
  openInput();
  writeStylesheet();
  flush();
  if (memoryMode()) {
    fitOutputBlock();
    *resultOut_ = outputBlock_.release();
  }
  if (lengthOut_ && !IsBadWritePtr(lengthOut_, sizeof(*lengthOut_))) *lengthOut_ = totalLength_;
}

void CssExporter::openInput() {
  if (!inputBlock_) throwError(FilterStatus::BadInput);
  inputSize_ = GlobalSize(inputBlock_);
  if (inputSize_ <= StyleTableLayout::kHeaderSize) throwError(FilterStatus::BadInput);
  inputData_ = static_cast<const uint8_t*>(GlobalLock(inputBlock_));
  if (!inputData_) throwError(FilterStatus::BadInput);

  header_ = StyleTableHeader::read(inputData_);
  if (header_.version > kMaxVersion) throwError(FilterStatus::VersionTooNew);
  if (header_.version < kMinVersion || header_.namedEntryCount == 0 ||
      header_.namedEntryOffset < StyleTableLayout::kHeaderSize)
    throwError(FilterStatus::BadInput);

  // The options record is only probed; nothing depends on its contents.
  if (options_ && IsBadReadPtr(options_, kOptionsSize)) options_ = nullptr;

  if (!memoryMode()) {
    if (!SetEndOfFile(outputFile_)) throwError(FilterStatus::WriteError);
    return;
  }
  if (resultOut_ && IsBadWritePtr(resultOut_, sizeof(*resultOut_))) resultOut_ = nullptr;
  if (!resultOut_) throwError(FilterStatus::WriteError);
  // The output block always holds the text so far and one zero byte.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
  if (!block) throwError(FilterStatus::OutOfMemory);
  outputBlock_.replace(block);
  outputCapacity_ = 1;
}

void CssExporter::fitOutputBlock() {
  // The host gets a block of exactly the text and its zero byte.
  const std::size_t size = std::size_t{totalLength_} + 1;
  if (size == outputCapacity_) return;
  HGLOBAL fitted = GlobalReAlloc(outputBlock_.get(), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!fitted) throwError(FilterStatus::OutOfMemory);
  outputBlock_.replace(fitted);
  outputCapacity_ = size;
}

void CssExporter::flush() {
  if (bufferUsed_ == 0) return;
  writeOut(buffer_, bufferUsed_);
  bufferUsed_ = 0;
}

void CssExporter::writeOut(const char* data, std::size_t size) {
  if (size == 0) return;
  // The length reaches the host as a 32-bit value, and the block holds one
  // byte more than the text.
  if (size >= (std::numeric_limits<uint32_t>::max)() - totalLength_)
    throwError(FilterStatus::Failed);

  if (!memoryMode()) {
    DWORD written = 0;
    if (!WriteFile(outputFile_, data, static_cast<DWORD>(size), &written, nullptr) ||
        written < size)
      throwError(FilterStatus::WriteError);
  } else {
    // Growing zero-fills the new bytes, so the text stays terminated. The
    // block grows by at least half its size at a time: growing it by each
    // flush alone would copy the text once per flush (a reallocation may
    // move the block), quadratic in the length. fitOutputBlock trims it.
    const std::size_t needed = std::size_t{totalLength_} + size + 1;
    if (needed > outputCapacity_) {
      const std::size_t newSize = (std::max)(needed, outputCapacity_ + outputCapacity_ / 2);
      HGLOBAL grown = GlobalReAlloc(outputBlock_.get(), newSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
      if (!grown) throwError(FilterStatus::OutOfMemory);
      outputBlock_.replace(grown);
      outputCapacity_ = newSize;
    }
    auto* out = static_cast<char*>(GlobalLock(outputBlock_.get()));
    if (!out) throwError(FilterStatus::OutOfMemory);
    std::memcpy(out + totalLength_, data, size);
    GlobalUnlock(outputBlock_.get());
  }
  totalLength_ += static_cast<uint32_t>(size);
}

void CssExporter::append(const std::string& piece) {
  if (piece.size() > kBufferSize - bufferUsed_) flush();
  if (piece.size() > kBufferSize) {
    // Longer than the whole buffer: passed on in one write, after what waits.
    writeOut(piece.data(), piece.size());
    return;
  }
  std::memcpy(buffer_ + bufferUsed_, piece.data(), piece.size());
  bufferUsed_ += piece.size();
}

}  // namespace cssfilter

CSSFILTER_EXPORT uint16_t WINAPI ZV_Export(HGLOBAL inputBlock, HANDLE outputFile,
                                           HGLOBAL* resultOut, LPVOID options, DWORD* lengthOut) {
  return cssfilter::runFilterJob<cssfilter::CssExporter>(
      inputBlock, outputFile, resultOut, static_cast<const void*>(options), lengthOut);
}
