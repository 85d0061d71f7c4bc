// The import's record writer: builds one style record at a time in a work
// buffer, moves finished records in batches into a movable global memory
// block (the result block) and hands that block out at the end. It knows the
// names of the records written, so that a name gets one record only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "format/style_list_header.h"
#include "format/style_record.h"
#include "model/stylesheet.h"
#include "platform/global_block.h"
#include "platform/win.h"

namespace cssfilter {

class RecordWriter {
 public:
  static constexpr uint32_t kWorkBufferSize = 64000;

  // Allocates the work buffer; nothing is written before.
  void allocateWorkBuffer();

  // Makes the UTF-16 form of `name` (ANSI, converted with the ANSI code page)
  // the name of the next record; false when no record can hold it.
  bool setName(std::string_view name);
  // Whether a record with that name has been begun; a name that has none is
  // kept as the name of the record that the caller begins next.
  bool styleExists();
  // Starts the record of the name: the fixed part with the import's
  // defaults, then the name. Attribute records follow through the appends.
  void beginRecord();
  // The fixed part of the current record, written over its start by
  // finishRecord.
  StyleRecordView fixed() { return StyleRecordView(fixed_); }
  // Both face name fields of the fixed part, from an ANSI face name.
  void setFaceNames(std::string_view face);
  void finishRecord();

  // Appends `n` bytes to the current record; its recordSize counts them.
  void append(const void* data, uint32_t n);
  // Attribute records, with all four header fields set.
  void appendAttributeHeader(uint32_t kind, uint32_t attributeId, uint32_t value,
                             uint32_t payloadType);
  void appendEnumerated(uint32_t attributeId, uint32_t value);
  void appendByteValue(uint32_t attributeId, uint8_t value);
  void writeMeasure(int32_t value, uint32_t attributeId, uint32_t unit);

  // Moves every record into the result block, writes its header and gives
  // the block up: it belongs to the caller.
  HGLOBAL finishResult();

  const StyleListHeader& header() const { return listHeader_; }
  uint32_t workBufferCapacity() const { return workCapacity_; }

 private:
  // Moves the finished records into the result block, and with `all` the
  // current one too.
  void flushRecords(bool all);
  // Grows the result block to hold at least `size` bytes.
  void reserveResult(uint64_t size);
  // The UTF-16 form of an ANSI text, in storage kept for the next one.
  const std::u16string& toWideText(std::string_view text);

  GlobalBlockGuard resultBlock_;
  uint32_t resultCapacity_ = 0;  // bytes of resultBlock_; totalSize of them are used
  StyleListHeader listHeader_;
  std::unique_ptr<uint8_t[]> workBuffer_;
  uint32_t workCapacity_ = 0;
  uint32_t workUsed_ = 0;
  uint32_t recordStart_ = 0;  // offset of the current record in workBuffer_
  uint32_t recordBytes_ = 0;
  uint8_t fixed_[StyleRecord::kFixedPartSize] = {};
  std::string nameBytes_;       // the name as the record stores it, little-endian UTF-16
  TextNumbering writtenNames_;  // the name bytes of every record begun
  std::string ansiText_;
  std::u16string wideText_;
};

}  // namespace cssfilter
