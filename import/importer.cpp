// The import entry point and the job's memory handling: input checks and
// decoding, the work buffer, the result block and the duplicate-name test.
#include "import/importer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "model/prefetch.h"
#include "model/rule.h"
#include "model/selector.h"
#include "model/status.h"
#include "model/stylesheet.h"
#include "parser/parser.h"

namespace cssfilter {

// Keeps the result block locked for one scope; the job's resultData shows
// the lock. A lock that fails raises OutOfMemory.
class ResultLock {
 public:
  explicit ResultLock(CssImporter& job) : job_(job) {
    void* data = GlobalLock(job_.resultBlock.get());
    if (data == nullptr) throwError(FilterStatus::OutOfMemory);
    job_.resultData = static_cast<uint8_t*>(data);
  }
  ~ResultLock() {
    GlobalUnlock(job_.resultBlock.get());
    job_.resultData = nullptr;
  }
  ResultLock(const ResultLock&) = delete;
  ResultLock& operator=(const ResultLock&) = delete;

  uint8_t* data() const { return job_.resultData; }

 private:
  CssImporter& job_;
};

namespace {

constexpr uint16_t kMarkLittleEndian = 0xFEFF;  // bytes FF FE
constexpr uint16_t kMarkBigEndian = 0xFFFE;     // bytes FE FF
constexpr std::size_t kProbePage = 4096;

// The number of 16-bit units before the first zero unit of the text at `p`,
// read byte-wise (the host's text need not be aligned), or -1 when the text
// runs into memory that is not readable before its terminator. Memory is
// probed a page at a time, ahead of the reading.
long readableWideLength(const uint8_t* p) {
  const uint8_t* checkedEnd = p;
  for (long n = 0;; ++n) {
    const uint8_t* unit = p + 2 * static_cast<std::size_t>(n);
    if (unit + 2 > checkedEnd) {
      const uintptr_t address = reinterpret_cast<uintptr_t>(unit);
      const uintptr_t pageEnd = ((address + 2 + kProbePage - 1) / kProbePage) * kProbePage;
      const uintptr_t bytes = pageEnd - address;
      if (IsBadReadPtr(unit, bytes)) return -1;
      checkedEnd = unit + bytes;
    }
    if (readU16(unit) == 0) return n;
    if (n == std::numeric_limits<int>::max()) return -1;
  }
}

}  // namespace

CssImporter::CssImporter(uint32_t a1, uint32_t a2, const char* textArg, HGLOBAL* resultOutArg,
                         uint32_t a5, uint32_t a6)
    : arg1(a1), arg2(a2), text(textArg), resultOut(resultOutArg), arg5(a5), arg6(a6) {}

CssImporter::~CssImporter() {
  // A block not handed out is the job's to free; nothing else owns it.
  if (resultBlock && resultData) GlobalUnlock(resultBlock.get());
  resultData = nullptr;
  resultBlock.reset();
  ansiText.reset();
  workBuffer.reset();
  selectorText.clear();
  selectorTextWide.clear();
  forgetSheetViews();
  stylesheet.reset();
}

void CssImporter::run() {
  checkInput();
  parseText();
  importRules();
  finishResult();
}

void CssImporter::checkInput() {
  if (IsBadReadPtr(resultOut, sizeof(HGLOBAL)) || IsBadWritePtr(resultOut, sizeof(HGLOBAL)))
    throwError(FilterStatus::Failed);
  if (text == nullptr) throwError(FilterStatus::BadInput);
  // Readable up to its first zero byte: that covers the whole of an ANSI text
  // and at least the first two bytes of any non-empty text.
  if (IsBadStringPtrA(text, 0xFFFFFFFFu)) throwError(FilterStatus::BadInput);
  if (text[0] == 0) throwError(FilterStatus::BadInput);

  const uint16_t mark = readU16(reinterpret_cast<const uint8_t*>(text));
  if (mark == kMarkLittleEndian || mark == kMarkBigEndian) decodeWideText(mark == kMarkBigEndian);

  // Not zeroed: only the bytes of appended records are ever read.
  workBuffer = std::make_unique_for_overwrite<uint8_t[]>(kWorkBufferSize);
  workCapacity = kWorkBufferSize;
  workUsed = 0;
  recordStart = 0;
  recordBytes = 0;
}

void CssImporter::decodeWideText(bool bigEndian) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  const long n = readableWideLength(bytes);  // units before the zero unit, the mark counted
  if (n <= 0) throwError(FilterStatus::BadInput);

  // An aligned copy of the units after the mark, terminator included.
  const std::size_t units = static_cast<std::size_t>(n);
  std::u16string wide(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    const uint8_t* unit = bytes + 2 * (i + 1);
    wide[i] = static_cast<char16_t>(bigEndian ? (unit[0] << 8) | unit[1] : readU16(unit));
  }

  // In a single-byte code page the ANSI form takes a byte per unit at most:
  // one conversion into that much room serves. Where it may take more (two
  // bytes per character in a double-byte code page) and the room does not
  // do, the call fails and the text is measured first.
  const int count = static_cast<int>(units);
  const LPCWSTR source = reinterpret_cast<LPCWSTR>(wide.data());  // WCHAR is wchar_t on Windows
  ansiText = std::make_unique<char[]>(units);
  int written =
      WideCharToMultiByte(CP_ACP, 0, source, count, ansiText.get(), count, nullptr, nullptr);
  if (written <= 0) {
    const int needed = WideCharToMultiByte(CP_ACP, 0, source, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) throwError(FilterStatus::BadInput);
    ansiText = std::make_unique<char[]>(static_cast<std::size_t>(needed));
    written =
        WideCharToMultiByte(CP_ACP, 0, source, count, ansiText.get(), needed, nullptr, nullptr);
    if (written <= 0) throwError(FilterStatus::BadInput);
  }
  text = ansiText.get();
}

void CssImporter::setStylesheet(std::unique_ptr<Stylesheet> sheet) {
  forgetSheetViews();
  stylesheet = std::move(sheet);
}

void CssImporter::forgetSheetViews() {
  styleResolved = false;
  entries = {};
  groupImported.clear();
}

void CssImporter::parseText() {
  forgetSheetViews();
  stylesheet = std::make_unique<Stylesheet>();
  if (parseStylesheet(text, stylesheet.get()) != 0) throwError(FilterStatus::Failed);
  if (stylesheet->rules.empty() && stylesheet->ownedItems.empty() &&
      stylesheet->borrowedItems.empty())
    throwError(FilterStatus::Failed);
}

void CssImporter::importRules() {
  // The groups list the selectors in document order with the group of
  // each: a text that came before is passed over without reading its
  // selector again.
  const DeclarationGroups& groups = sheetGroups();
  const std::vector<const Selector*>& selectors = groups.selectors();
  const std::vector<uint32_t>& selectorGroups = groups.selectorGroups();
  std::size_t ahead = 0;  // the first selector after the current one whose text is new
  for (std::size_t k = 0; k < selectors.size(); ++k) {
    const uint32_t group = selectorGroups[k];
    if (groupImported[group]) continue;
    // The declarations of the next new text lie anywhere in the sheet: they
    // are fetched into the cache while this one's record is written. This
    // makes BM_Import/64000 about 7% faster (the fastest of 30 runs 243 ms,
    // against 262 ms without).
    ahead = (std::max)(ahead, k + 1);
    while (ahead < selectors.size() &&
           (groupImported[selectorGroups[ahead]] || selectorGroups[ahead] == group))
      ++ahead;
    if (ahead < selectors.size()) {
      prefetch(selectors[ahead]);
      for (const Declaration* declaration : groups.declarations(selectorGroups[ahead]))
        prefetch(declaration);
    }
    importSelectorOfGroup(*selectors[k], group);
  }
  // The last name stays current, as when every selector takes its turn.
  if (!selectors.empty()) {
    selectorText = selectors.back()->text();
    const uint32_t last = selectorGroups.back();
    entries = {groups.ids(last), groups.declarations(last)};
  }
}

void CssImporter::finishResult() {
  if (listHeader.recordCount != 0) {
    flushRecords(true);
    // The block grew ahead of its records; the host gets it at its size.
    if (resultCapacity != listHeader.totalSize) {
      HGLOBAL block =
          GlobalReAlloc(resultBlock.get(), listHeader.totalSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
      if (block == nullptr) throwError(FilterStatus::OutOfMemory);
      resultBlock.replace(block);
      resultCapacity = listHeader.totalSize;
    }
  } else {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, StyleListHeader::kSize);
    if (block == nullptr) throwError(FilterStatus::OutOfMemory);
    resultBlock.replace(block);
  }
  {
    ResultLock lock(*this);
    listHeader.writeTo(lock.data());
  }
  *resultOut = resultBlock.release();
}

void CssImporter::append(const void* data, uint32_t n) {
  if (static_cast<uint64_t>(workUsed) + n > workCapacity) {
    if (recordStart != 0) flushRecords(false);
    const uint64_t needed = static_cast<uint64_t>(workUsed) + n;
    if (needed > workCapacity) {
      // One record alone outgrows the buffer: grow to exactly what it needs.
      if (needed > std::numeric_limits<uint32_t>::max()) throwError(FilterStatus::OutOfMemory);
      auto grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(needed));
      std::memcpy(grown.get(), workBuffer.get(), workUsed);
      workBuffer = std::move(grown);
      workCapacity = static_cast<uint32_t>(needed);
      recordStart = workUsed - recordBytes;
    }
  }
  std::memcpy(workBuffer.get() + recordStart + recordBytes, data, n);
  StyleRecordView fixed = recordTemplate();
  fixed.setRecordSize(fixed.recordSize() + n);
  recordBytes += n;
  workUsed += n;
}

void CssImporter::flushRecords(bool all) {
  const uint32_t n = all ? workUsed : workUsed - recordBytes;
  if (n == 0) return;
  // The block's size has to fit the header's 32-bit totalSize.
  const uint64_t size = static_cast<uint64_t>(listHeader.totalSize) + n;
  if (size > std::numeric_limits<uint32_t>::max()) throwError(FilterStatus::OutOfMemory);

  reserveResult(size);
  {
    ResultLock lock(*this);
    std::memcpy(lock.data() + listHeader.totalSize, workBuffer.get(), n);
  }
  listHeader.totalSize += n;

  if (n < workUsed) {
    std::memmove(workBuffer.get(), workBuffer.get() + recordStart, recordBytes);
    workUsed = recordBytes;
  } else {
    workUsed = 0;
    recordBytes = 0;
  }
  recordStart = 0;
}

void CssImporter::reserveResult(uint64_t size) {
  if (resultBlock && size <= resultCapacity) return;
  // Growing by half the block at least: growing by each batch alone would
  // copy the records once per batch (a reallocation may move the block),
  // quadratic in the number of records. finishResult trims the block.
  const uint64_t grown =
      resultBlock ? (std::max)(size, uint64_t{resultCapacity} + resultCapacity / 2) : size;
  const uint64_t capacity = (std::min)(grown, uint64_t{std::numeric_limits<uint32_t>::max()});
  HGLOBAL block = resultBlock
                      ? GlobalReAlloc(resultBlock.get(), static_cast<SIZE_T>(capacity),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT)
                      : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(capacity));
  if (block == nullptr) throwError(FilterStatus::OutOfMemory);  // the old block stays ours
  resultBlock.replace(block);
  resultCapacity = static_cast<uint32_t>(capacity);
}

bool CssImporter::styleExists() {
  // Every record begun has its name in the set, and only those.
  return listHeader.recordCount != 0 && writtenNames.find(nameBytes) != TextNumbering::kNone;
}

}  // namespace cssfilter

CSSFILTER_EXPORT uint16_t WINAPI ZV_Import(uint32_t arg1, uint32_t arg2, const char* text,
                                           HGLOBAL* resultOut, uint32_t arg5, uint32_t arg6) {
  return cssfilter::runFilterJob<cssfilter::CssImporter>(arg1, arg2, text, resultOut, arg5, arg6);
}
