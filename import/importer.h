// import/: ZV_Import, which turns CSS text into the host's style records of
// format/. It may include platform/, format/, model/ and parser/, never
// export/.
//
// The import job: turns CSS text into the host's style records, one for
// each distinct selector text, and hands them to the host in a movable
// global memory block (the result block).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/record_writer.h"
#include "model/stylesheet.h"
#include "platform/win.h"

namespace cssfilter {

class Selector;

class CssImporter {
 public:
  // The six arguments of ZV_Import; only `text` and `resultOut` are used.
  CssImporter(uint32_t arg1, uint32_t arg2, const char* text, HGLOBAL* resultOut, uint32_t arg5,
              uint32_t arg6);
  CssImporter(const CssImporter&) = delete;
  CssImporter& operator=(const CssImporter&) = delete;

  // The whole import; raises a status code on failure.
  void run();
  // The steps of run().
  void checkInput();
  void parseText();
  void importRules();
  void finishResult();
  // Puts a style sheet built elsewhere in place of parseText() (tests build
  // sheets by hand).
  void setStylesheet(std::unique_ptr<Stylesheet> sheet);

  const RecordWriter& records() const { return records_; }

 private:
  // The UTF-16 text, byte-swapped when it is big-endian, converted to ANSI.
  void decodeWideText(bool bigEndian);
  // The groups of the sheet, with a mark per group for the texts imported.
  const DeclarationGroups& sheetGroups();
  // The record of a selector whose text is that of `group`, the first of
  // the sheet with that text.
  void importSelector(const Selector& selector, uint32_t group);

  uint32_t arg1_;
  uint32_t arg2_;
  const char* text_;
  HGLOBAL* resultOut_;
  uint32_t arg5_;
  uint32_t arg6_;

  std::string ansiText_;  // the ANSI copy of UTF-16 input, its terminator included
  std::unique_ptr<Stylesheet> stylesheet_;
  // A mark per group of the sheet for the selector texts imported so far:
  // a text that comes again has had its turn (it got its record, or none
  // can describe it).
  std::vector<uint8_t> groupImported_;
  RecordWriter records_;
};

}  // namespace cssfilter

// The import entry point. The first, second, fifth and sixth arguments are
// accepted and not used (32-bit values on the host's platform).
CSSFILTER_EXPORT uint16_t WINAPI ZV_Import(uint32_t arg1, uint32_t arg2, const char* text,
                                           HGLOBAL* resultOut, uint32_t arg5, uint32_t arg6);
