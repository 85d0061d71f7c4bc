// The import entry point and the job: input checks and decoding, the parse,
// and the walk over the sheet's selectors.
#include "import/importer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "import/prefetch.h"
#include "model/rule.h"
#include "model/selector.h"
#include "model/status.h"
#include "model/stylesheet.h"
#include "model/text.h"
#include "parser/parser.h"

namespace cssfilter {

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

CssImporter::CssImporter(uint32_t a1, uint32_t a2, const char* text, HGLOBAL* resultOut,
                         uint32_t a5, uint32_t a6)
    : arg1_(a1), arg2_(a2), text_(text), resultOut_(resultOut), arg5_(a5), arg6_(a6) {}

void CssImporter::run() {
  checkInput();
  parseText();
  importRules();
  finishResult();
}

void CssImporter::checkInput() {
  if (IsBadReadPtr(resultOut_, sizeof(HGLOBAL)) || IsBadWritePtr(resultOut_, sizeof(HGLOBAL)))
    throwError(FilterStatus::Failed);
  if (text_ == nullptr) throwError(FilterStatus::BadInput);
  // Readable up to its first zero byte: that covers the whole of an ANSI text
  // and at least the first two bytes of any non-empty text.
  if (IsBadStringPtrA(text_, 0xFFFFFFFFu)) throwError(FilterStatus::BadInput);
  if (text_[0] == 0) throwError(FilterStatus::BadInput);

  const uint16_t mark = readU16(reinterpret_cast<const uint8_t*>(text_));
  if (mark == kMarkLittleEndian || mark == kMarkBigEndian) decodeWideText(mark == kMarkBigEndian);
  records_.allocateWorkBuffer();
}

void CssImporter::decodeWideText(bool bigEndian) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text_);
  const long n = readableWideLength(bytes);  // units before the zero unit, the mark counted
  if (n <= 0) throwError(FilterStatus::BadInput);

  // An aligned copy of the units after the mark; the string's own zero unit
  // stands for the text's terminator.
  const std::size_t units = static_cast<std::size_t>(n) - 1;
  std::u16string wide(units, u'\0');
  for (std::size_t i = 0; i < units; ++i) {
    const uint8_t* unit = bytes + 2 * (i + 1);
    wide[i] = static_cast<char16_t>(bigEndian ? (unit[0] << 8) | unit[1] : readU16(unit));
  }
  toNarrow(wide, CP_ACP, ansiText_);
  if (ansiText_.empty()) throwError(FilterStatus::BadInput);
  text_ = ansiText_.c_str();
}

void CssImporter::setStylesheet(std::unique_ptr<Stylesheet> sheet) {
  groupImported_.clear();
  stylesheet_ = std::move(sheet);
}

void CssImporter::parseText() {
  setStylesheet(std::make_unique<Stylesheet>());
  if (parseStylesheet(text_, stylesheet_.get()) != 0) throwError(FilterStatus::Failed);
  if (stylesheet_->rules.empty() && stylesheet_->ownedItems.empty() &&
      stylesheet_->borrowedItems.empty())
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
    // Spares the conversion and the name test for the many repeated texts.
    if (groupImported_[group]) continue;
    groupImported_[group] = 1;
    // The declarations of the next new text lie anywhere in the sheet: they
    // are fetched into the cache while this one's record is written. This
    // makes BM_Import/64000 about 7% faster (the fastest of 30 runs 237 ms,
    // against 256 ms without).
    ahead = (std::max)(ahead, k + 1);
    while (ahead < selectors.size() && groupImported_[selectorGroups[ahead]]) ++ahead;
    if (ahead < selectors.size()) {
      prefetch(selectors[ahead]);
      for (const Declaration* declaration : groups.declarations(selectorGroups[ahead]))
        prefetch(declaration);
    }
    importSelector(*selectors[k], group);
  }
}

void CssImporter::finishResult() { *resultOut_ = records_.finishResult(); }

}  // namespace cssfilter

CSSFILTER_EXPORT uint16_t WINAPI ZV_Import(uint32_t arg1, uint32_t arg2, const char* text,
                                           HGLOBAL* resultOut, uint32_t arg5, uint32_t arg6) {
  return cssfilter::runFilterJob<cssfilter::CssImporter>(arg1, arg2, text, resultOut, arg5, arg6);
}
