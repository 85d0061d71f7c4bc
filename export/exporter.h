// export/: ZV_Export, which turns the host's style-table block of format/
// into CSS text. It may include platform/, format/, model/ and parser/, never
// import/.
//
// The export job: turns the host's style table block into CSS text, written
// to an open file or into a new movable memory block handed to the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "format/style_record.h"
#include "format/style_table.h"
#include "model/declaration.h"
#include "model/filter_info.h"
#include "model/selector.h"
#include "platform/global_block.h"
#include "platform/win.h"

namespace cssfilter {

class Stylesheet;

class CssExporter {
 public:
  // The bounds that the filter description announces to the host.
  static constexpr uint16_t kMinVersion = kMinStyleTableVersion;
  static constexpr uint16_t kMaxVersion = kMaxStyleTableVersion;
  static constexpr std::size_t kOptionsSize = 410;
  static constexpr std::size_t kBufferSize = 8000;
  static constexpr std::size_t kFlushThreshold = 6000;

  CssExporter(HGLOBAL inputBlock, HANDLE outputFile, HGLOBAL* resultOut, const void* options,
              DWORD* lengthOut);
  ~CssExporter();
  CssExporter(const CssExporter&) = delete;
  CssExporter& operator=(const CssExporter&) = delete;

  // The whole export: open, convert and print, flush, hand over.
  void run();
  // Checks and locks the input block, reads its header, prepares the output.
  void openInput();
  // Moves the buffered text to the file or appends it to the output block.
  void flush();
  // Finds the style section, converts every style and prints every rule.
  void writeStylesheet();
  // Turns one style record into at most one rule of the stylesheet.
  void convertStyle(const uint8_t* record);
  // Appends the declaration that the factory makes of the pair to `list`.
  static void pushDeclaration(DeclarationList& list, int16_t propertyId, std::string_view value);

  const Stylesheet& stylesheet() const { return *stylesheet_; }

 private:
  bool memoryMode() const { return outputFile_ == INVALID_HANDLE_VALUE; }
  // Locates the style records in `copy`; empty when the section is empty.
  std::vector<uint8_t*> findStyleRecords(std::vector<uint8_t>& copy) const;
  void printRules();
  // Appends a piece of text to the buffer, flushing first when it would not fit.
  void append(const std::string& piece);
  // Writes `size` bytes to the output and counts them.
  void writeOut(const char* data, std::size_t size);
  // Shrinks the output block to the text and its zero byte.
  void fitOutputBlock();

  HGLOBAL inputBlock_;
  HANDLE outputFile_;
  HGLOBAL* resultOut_;
  const void* options_;
  DWORD* lengthOut_;
  StyleTableHeader header_;
  const uint8_t* inputData_ = nullptr;
  std::size_t inputSize_ = 0;
  GlobalBlockGuard outputBlock_;
  std::size_t outputCapacity_ = 0;  // bytes of outputBlock_; the text and its zero byte fit
  uint32_t totalLength_ = 0;
  std::size_t bufferUsed_ = 0;
  char buffer_[kBufferSize];
  std::unique_ptr<Stylesheet> stylesheet_;
  SelectorList styleSelectors_;
  DeclarationList styleDeclarations_;
  // Room for the texts of one style at a time: its name and its values.
  std::u16string nameWide_;
  std::string nameText_;
  std::string valueText_;
};

// Text forms used by the conversion.
std::string intToString(int value);
// Six upper-case hex digits: red (low byte), green, blue; the top byte ignored.
std::string colorToHex(int color);
// A twips value as points, printed as a default string stream prints a double.
std::string pointText(double twips);

// A record's name read with A to Z folded to a to z. nameBeginsWith: its
// first name.size() units are `name` (lower case, no zero unit); nameIs:
// they are, and the name ends after them (nameSize holds no more, or the
// next unit is the terminator). Read unit by unit from the record, without
// making the name. Inline, and given the names below as constants of known
// length: an export of 64 000 styles takes 446.5 M instructions so, 448.5 M
// with the tests out of line, 449.3 M with the names as literals (whose
// length is counted at run time).
inline bool nameBeginsWith(ConstStyleRecordView record, std::u16string_view name) {
  if (record.nameSize() / 2 < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<char16_t>(record.nameUnit(i));  // a zero unit differs from them all
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
    if (c != name[i]) return false;
  }
  return true;
}
inline bool nameIs(ConstStyleRecordView record, std::u16string_view name) {
  return nameBeginsWith(record, name) &&
         (record.nameSize() / 2 == name.size() || record.nameUnit(name.size()) == 0);
}
inline constexpr std::u16string_view kBodyStyleName = u"body";
inline constexpr std::u16string_view kNormalStyleName = u"[normal]";

// Reduction against the parent style. `records` are the section's records in
// order (number 1 first); `record` is changed in place.
void reduceToParent(StyleRecordView record, const std::vector<uint8_t*>& records);
void clearEqualCharAttrs(ConstStyleRecordView parent, StyleRecordView record, uint32_t mask);
void clearEqualParaAttrs(ConstStyleRecordView parent, StyleRecordView record, uint32_t mask);

}  // namespace cssfilter

// The export entry point. In memory mode (`outputFile` is INVALID_HANDLE_VALUE)
// the new block's handle goes to *resultOut; the text's length goes to *lengthOut.
CSSFILTER_EXPORT uint16_t WINAPI ZV_Export(HGLOBAL inputBlock, HANDLE outputFile,
                                           HGLOBAL* resultOut, LPVOID options, DWORD* lengthOut);
