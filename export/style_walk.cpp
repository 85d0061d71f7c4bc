// Finding the style section in the host's block, walking its records and
// printing the rules as CSS text.
//
// The host's block is not trusted: every entry, the section header and every
// record is checked against the block's size before it is read.
#include <cstring>

#include "export/exporter.h"
#include "model/properties.h"
#include "model/rule.h"
#include "model/status.h"
#include "model/stylesheet.h"

namespace cssfilter {

namespace {

using L = StyleTableLayout;

// Raises BadInput unless `bytes` bytes from `offset` lie within `size`.
void requireWithin(uint64_t offset, uint64_t bytes, uint64_t size) {
  if (offset > size || bytes > size - offset) throwError(FilterStatus::BadInput);
}

}  // namespace

std::vector<uint8_t*> CssExporter::findStyleRecords(std::vector<uint8_t>& copy) const {
  uint8_t* const base = copy.data();
  const uint64_t size = copy.size();

  // Step over the fixed entries when there are any, else the named entries.
  uint64_t pos;
  if (header_.fixedEntryCount != 0) {
    pos = header_.fixedEntryOffset;
    for (unsigned i = 0; i < header_.fixedEntryCount; ++i) {
      requireWithin(pos, L::kFixedEntrySize, size);
      const uint32_t dataSize = readU32(base + pos + L::kFixedDataSize);
      pos += L::kFixedEntrySize;
      requireWithin(pos, dataSize, size);
      pos += dataSize;
    }
  } else {
    pos = header_.namedEntryOffset;
    for (unsigned i = 0; i < header_.namedEntryCount; ++i) {
      requireWithin(pos, L::kNamedName, size);
      if (readU16(base + pos + L::kNamedEntryType) != L::kExpectedNamedEntryType)
        throwError(FilterStatus::BadInput);
      const uint16_t nameLength = readU16(base + pos + L::kNamedNameLength);
      pos += L::kNamedName + 2 * uint64_t{nameLength};
      requireWithin(pos, L::kNamedDataSizeWidth, size);
      const uint32_t dataSize = readU32(base + pos);
      pos += L::kNamedDataSizeWidth;
      requireWithin(pos, dataSize, size);
      pos += dataSize;
    }
  }

  // The style section begins where the entries end.
  requireWithin(pos, L::kSectionHeaderEnd, size);
  const uint8_t* section = base + pos;
  const uint32_t sectionSize = readU32(section + L::kSectionSize);
  const uint16_t styleCount = readU16(section + L::kStyleCount);
  if (sectionSize < L::kMinSectionSize || styleCount == 0) return {};

  uint64_t recordPos = pos + L::kHeaderSizeField + readU16(section + L::kHeaderSizeField) +
                       readU16(section + L::kPartSizeA) + readU16(section + L::kPartSizeB);
  std::vector<uint8_t*> records;
  records.reserve(styleCount);
  for (unsigned i = 0; i < styleCount; ++i) {
    requireWithin(recordPos, StyleRecord::kFixedPartSize, size);
    const ConstStyleRecordView record(base + recordPos);
    const uint32_t recordSize = record.recordSize();
    if (recordSize < StyleRecord::kFixedPartSize + record.nameSize())
      throwError(FilterStatus::BadInput);
    requireWithin(recordPos, recordSize, size);
    records.push_back(base + recordPos);
    recordPos += recordSize;
  }
  return records;
}

void CssExporter::writeStylesheet() {
  {
    // The walk's own copy: the reduction changes it, never the host's block.
    std::vector<uint8_t> copy(inputData_, inputData_ + inputSize_);
    const std::vector<uint8_t*> records = findStyleRecords(copy);
    bool normalPassed = false;
    for (uint8_t* bytes : records) {
      const ConstStyleRecordView record(bytes);
      if (record.nameSize() <= 2) continue;
      if (record.styleKind() != StyleKind::Paragraph && record.styleKind() != StyleKind::Character)
        continue;
      if (!normalPassed && record.nameSize() >= 9 && nameIs(record, kNormalStyleName)) {
        normalPassed = true;
        continue;
      }
      reduceToParent(StyleRecordView(bytes), records);
      convertStyle(bytes);
    }
  }
  printRules();
}

void CssExporter::printRules() {
  std::string line;  // one buffer for every line
  for (const Rule* rule : stylesheet_->rules) {
    line = rule->selectors.front()->text();
    line += " {";
    append(line);
    for (const Declaration* d : rule->declarations) {
      const char* name = propertyName(d->id());
      line = "\r\n\t";
      line += name ? name : "";
      line += ": ";
      if (d->id() == kPropFontFamily) {
        line += '\'';
        line += d->value();
        line += "';";
      } else {
        line += d->value();
        line += ';';
      }
      append(line);
    }
    append("\r\n}\r\n");
    if (bufferUsed_ >= kFlushThreshold) flush();
  }
}

}  // namespace cssfilter
