#include "import/record_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "format/attribute_record.h"
#include "model/status.h"
#include "model/text.h"

namespace cssfilter {
namespace {

// A name whose UTF-16 bytes, terminator included, do not fit the record's
// 16-bit nameSize cannot be described by a record.
constexpr std::size_t kMaxNameSize = 0xFFFF;

// Keeps a result block locked for one scope. A lock that fails raises
// OutOfMemory.
class ResultLock {
 public:
  explicit ResultLock(HGLOBAL block)
      : block_(block), data_(static_cast<uint8_t*>(GlobalLock(block))) {
    if (data_ == nullptr) throwError(FilterStatus::OutOfMemory);
  }
  ~ResultLock() { GlobalUnlock(block_); }
  ResultLock(const ResultLock&) = delete;
  ResultLock& operator=(const ResultLock&) = delete;

  uint8_t* data() const { return data_; }

 private:
  HGLOBAL block_;
  uint8_t* data_;
};

}  // namespace

void RecordWriter::allocateWorkBuffer() {
  // Not zeroed: only the bytes of appended records are ever read.
  workBuffer_ = std::make_unique_for_overwrite<uint8_t[]>(kWorkBufferSize);
  workCapacity_ = kWorkBufferSize;
  workUsed_ = 0;
  recordStart_ = 0;
  recordBytes_ = 0;
}

const std::u16string& RecordWriter::toWideText(std::string_view text) {
  ansiText_.assign(text);
  toWide(ansiText_, CP_ACP, wideText_);  // the terminating zero is its last unit
  return wideText_;
}

bool RecordWriter::setName(std::string_view name) {
  const std::u16string& wide = toWideText(name);
  if (wide.size() * 2 > kMaxNameSize) return false;
  nameBytes_.resize(wide.size() * 2);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    nameBytes_[2 * i] = static_cast<char>(wide[i] & 0xFF);
    nameBytes_[2 * i + 1] = static_cast<char>(wide[i] >> 8);
  }
  return true;
}

bool RecordWriter::styleExists() {
  // The set holds the name of every record begun, and the name that this
  // call finds new, whose record the caller begins next.
  bool added = false;
  writtenNames_.add(nameBytes_, added);
  return !added;
}

void RecordWriter::beginRecord() {
  recordStart_ = workUsed_;
  recordBytes_ = 0;
  ++listHeader_.recordCount;

  const auto nameSize = static_cast<uint32_t>(nameBytes_.size());
  fixed().setImportDefaults();
  fixed().setNameSize(static_cast<uint16_t>(nameSize));
  append(fixed_, StyleRecord::kFixedPartSize);
  append(nameBytes_.data(), nameSize);
}

void RecordWriter::setFaceNames(std::string_view face) {
  fixed().setFaceName(face);
  fixed().setFaceNameWide(toWideText(face));  // its terminator copied when it fits
}

void RecordWriter::finishRecord() {
  // The appends keep recordStart_ on the record when they move it.
  std::memcpy(workBuffer_.get() + recordStart_, fixed_, StyleRecord::kFixedPartSize);
}

void RecordWriter::append(const void* data, uint32_t n) {
  if (static_cast<uint64_t>(workUsed_) + n > workCapacity_) {
    if (recordStart_ != 0) flushRecords(false);
    const uint64_t needed = static_cast<uint64_t>(workUsed_) + n;
    if (needed > workCapacity_) {
      // One record alone outgrows the buffer: grow to exactly what it needs.
      if (needed > std::numeric_limits<uint32_t>::max()) throwError(FilterStatus::OutOfMemory);
      auto grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(needed));
      std::memcpy(grown.get(), workBuffer_.get(), workUsed_);
      workBuffer_ = std::move(grown);
      workCapacity_ = static_cast<uint32_t>(needed);
      recordStart_ = workUsed_ - recordBytes_;
    }
  }
  std::memcpy(workBuffer_.get() + recordStart_ + recordBytes_, data, n);
  fixed().setRecordSize(fixed().recordSize() + n);
  recordBytes_ += n;
  workUsed_ += n;
}

void RecordWriter::appendAttributeHeader(uint32_t kind, uint32_t attributeId, uint32_t value,
                                         uint32_t payloadType) {
  uint8_t header[AttributeRecord::kHeaderSize];
  AttributeRecordView(header).setHeader(kind, attributeId, value, payloadType);
  append(header, AttributeRecord::kHeaderSize);
}

void RecordWriter::appendEnumerated(uint32_t attributeId, uint32_t value) {
  appendAttributeHeader(AttributeKind::Enumerated, attributeId, value, PayloadType::None);
}

void RecordWriter::appendByteValue(uint32_t attributeId, uint8_t value) {
  appendAttributeHeader(AttributeKind::ByteValue, attributeId, 0, PayloadType::UInt8);
  append(&value, 1);
}

void RecordWriter::writeMeasure(int32_t value, uint32_t attributeId, uint32_t unit) {
  appendAttributeHeader(AttributeKind::Measure, attributeId, unit, PayloadType::Int32);
  uint8_t payload[4];
  writeU32(payload, static_cast<uint32_t>(value));
  append(payload, sizeof payload);
}

HGLOBAL RecordWriter::finishResult() {
  flushRecords(true);
  // Without records this allocates the zeroed block of the header alone.
  reserveResult(listHeader_.totalSize);
  // The block grew ahead of its records; the host gets it at its size.
  if (resultCapacity_ != listHeader_.totalSize) {
    HGLOBAL block =
        GlobalReAlloc(resultBlock_.get(), listHeader_.totalSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (block == nullptr) throwError(FilterStatus::OutOfMemory);
    resultBlock_.replace(block);
    resultCapacity_ = listHeader_.totalSize;
  }
  listHeader_.writeTo(ResultLock(resultBlock_.get()).data());
  return resultBlock_.release();
}

void RecordWriter::flushRecords(bool all) {
  const uint32_t n = all ? workUsed_ : workUsed_ - recordBytes_;
  if (n == 0) return;
  // The block's size has to fit the header's 32-bit totalSize.
  const uint64_t size = static_cast<uint64_t>(listHeader_.totalSize) + n;
  if (size > std::numeric_limits<uint32_t>::max()) throwError(FilterStatus::OutOfMemory);

  reserveResult(size);
  std::memcpy(ResultLock(resultBlock_.get()).data() + listHeader_.totalSize, workBuffer_.get(), n);
  listHeader_.totalSize += n;

  if (n < workUsed_) {
    std::memmove(workBuffer_.get(), workBuffer_.get() + recordStart_, recordBytes_);
    workUsed_ = recordBytes_;
  } else {
    workUsed_ = 0;
    recordBytes_ = 0;
  }
  recordStart_ = 0;
}

void RecordWriter::reserveResult(uint64_t size) {
  if (resultBlock_ && size <= resultCapacity_) return;
  // Growing by half the block at least: growing by each batch alone would
  // copy the records once per batch (a reallocation may move the block),
  // quadratic in the number of records. finishResult trims the block.
  const uint64_t grown =
      resultBlock_ ? (std::max)(size, uint64_t{resultCapacity_} + resultCapacity_ / 2) : size;
  const uint64_t capacity = (std::min)(grown, uint64_t{std::numeric_limits<uint32_t>::max()});
  HGLOBAL block = resultBlock_
                      ? GlobalReAlloc(resultBlock_.get(), static_cast<SIZE_T>(capacity),
                                      GMEM_MOVEABLE | GMEM_ZEROINIT)
                      : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(capacity));
  if (block == nullptr) throwError(FilterStatus::OutOfMemory);  // the old block stays ours
  resultBlock_.replace(block);
  resultCapacity_ = static_cast<uint32_t>(capacity);
}

}  // namespace cssfilter
