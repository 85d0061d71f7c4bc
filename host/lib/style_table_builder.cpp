/*
 * Builds style-table blocks in memory and moves bytes in and out of global memory blocks.
 * StyleSpec holds one style record as raw bytes; StyleTableBuilder collects records, entries and
 * section sizes, and build() lays them out as header, named entries, fixed entries, section header
 * with its two parts, then records. styleTableOf feeds the records of a decoded import result
 * through the same builder. GlobalBlock owns one handle and frees it on reset.
 */
#include "host/lib/style_table_builder.h"

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "host/lib/result_decoder.h"
#include "model/filter_info.h"

namespace cssfilter::host {

namespace {

// Low byte first: 0x1234 is stored as 34 12.
void appendU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  appendU16(out, static_cast<uint16_t>(v));
  appendU16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

// The extra unit is the name's terminating zero, so u"Ab" takes 6 bytes after the fixed part.
StyleSpec::StyleSpec(std::u16string name, uint16_t kind)
    : bytes_(StyleRecord::kFixedPartSize + 2 * (name.size() + 1), 0) {
  StyleRecordView r(bytes_.data());
  r.setImportDefaults();
  r.setStyleKind(kind);
  r.setName(name);
  r.setRecordSize(static_cast<uint32_t>(bytes_.size()));
}

// Takes the bytes as they are: recordSize and the other fields are not adjusted to the vector's
// length.
StyleSpec StyleSpec::fromRecord(std::vector<uint8_t> recordBytes) {
  if (recordBytes.size() < StyleRecord::kFixedPartSize)
    throw std::invalid_argument("a style record holds at least its fixed part");
  StyleSpec spec;
  spec.bytes_ = std::move(recordBytes);
  return spec;
}

// Repeated calls append. The record is fetched after the insert, since growing the vector may move
// its bytes.
StyleSpec& StyleSpec::trailer(const std::vector<uint8_t>& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  record().setRecordSize(static_cast<uint32_t>(bytes_.size()));
  return *this;
}

StyleTableBuilder& StyleTableBuilder::namedEntry(NamedEntrySpec entry) {
  named_.push_back(std::move(entry));
  namedSet_ = true;
  return *this;
}

StyleTableBuilder& StyleTableBuilder::fixedEntry(uint32_t dataSize) {
  fixed_.push_back(dataSize);
  return *this;
}

StyleTableBuilder& StyleTableBuilder::sectionParts(uint16_t headerSize, uint16_t partSizeA,
                                                   uint16_t partSizeB) {
  headerSize_ = headerSize;
  partSizeA_ = partSizeA;
  partSizeB_ = partSizeB;
  return *this;
}

StyleTableBuilder& StyleTableBuilder::style(StyleSpec spec) {
  styles_.push_back(std::move(spec));
  return *this;
}

// Changes nothing in the builder, so it can be called again after more styles are added. The
// offsets it collects in the StyleTable let callers find and alter single entries or records.
StyleTable StyleTableBuilder::build() const {
  using L = StyleTableLayout;
  if (headerSize_ < L::kSectionHeaderEnd - L::kHeaderSizeField)
    throw std::invalid_argument("headerSize must cover the section header fields");

  // Without a call of namedEntry the table still gets one default entry.
  const std::vector<NamedEntrySpec> named = namedSet_ ? named_ : std::vector<NamedEntrySpec>{{}};
  StyleTable t;
  std::vector<uint8_t>& b = t.bytes;
  // Only reserves the header; its offsets are known once the parts behind it are laid out.
  b.resize(L::kHeaderSize, 0);

  const std::size_t namedStart = b.size();
  for (const NamedEntrySpec& e : named) {
    t.namedEntryOffsets.push_back(b.size());
    // Counts units, not bytes. An entry u"First" with 6 data bytes takes 6 + 10 + 4 + 6 = 26
    // bytes.
    appendU16(b, static_cast<uint16_t>(e.name.size()));
    appendU16(b, e.entryType);
    appendU16(b, 0);
    for (char16_t unit : e.name) appendU16(b, unit);
    appendU32(b, e.dataSize);
    b.insert(b.end(), e.dataSize, 0xA5);
  }

  const std::size_t fixedStart = b.size();
  for (uint32_t dataSize : fixed_) {
    t.fixedEntryOffsets.push_back(b.size());
    const std::size_t at = b.size();
    b.resize(at + L::kFixedEntrySize, 0x5A);
    writeU32(b.data() + at + L::kFixedDataSize, dataSize);
    b.insert(b.end(), dataSize, 0x5A);
  }

  t.sectionOffset = b.size();
  // headerSize_ counts from its own field, not from the section start, hence the added
  // kHeaderSizeField. The records follow directly after both parts.
  b.resize(t.sectionOffset + L::kHeaderSizeField + headerSize_ + partSizeA_ + partSizeB_, 0);
  for (const StyleSpec& s : styles_) {
    t.recordOffsets.push_back(b.size());
    b.insert(b.end(), s.bytes().begin(), s.bytes().end());
  }

  // Pointers into the buffer are taken only now, because each append above may have moved it.
  uint8_t* h = b.data();
  writeU16(h + L::kVersion, version_);
  writeU16(h + L::kNamedEntryCount, static_cast<uint16_t>(named.size()));
  writeU32(h + L::kNamedEntryOffset, static_cast<uint32_t>(namedStart));
  writeU16(h + L::kFixedEntryCount, static_cast<uint16_t>(fixed_.size()));
  writeU32(h + L::kFixedEntryOffset, fixed_.empty() ? 0u : static_cast<uint32_t>(fixedStart));

  uint8_t* s = b.data() + t.sectionOffset;
  // A preset section size is written as given, even if it disagrees with the real length.
  writeU32(s + L::kSectionSize,
           sectionSize_ ? *sectionSize_ : static_cast<uint32_t>(b.size() - t.sectionOffset));
  writeU16(s + L::kHeaderSizeField, headerSize_);
  writeU16(s + L::kPartSizeA, partSizeA_);
  writeU16(s + L::kPartSizeB, partSizeB_);
  // The field has 16 bits, which is why styleTableOf refuses more than 65535 records beforehand.
  writeU16(s + L::kStyleCount, static_cast<uint16_t>(styles_.size()));
  return t;
}

std::vector<uint8_t> styleTableOf(const DecodedResult& result) {
  if (result.records.size() > std::numeric_limits<uint16_t>::max())
    throw std::length_error("the import gave " + std::to_string(result.records.size()) +
                            " records; a style table holds at most 65535");
  StyleTableBuilder builder;
  builder.version(static_cast<uint16_t>(kMaxStyleTableVersion))
      .namedEntry(NamedEntrySpec{StyleTableLayout::kExpectedNamedEntryType, u"Styles", 0});
  for (const DecodedRecord& record : result.records)
    builder.style(StyleSpec::fromRecord(record.bytes));
  return builder.build().bytes;
}

GlobalBlock GlobalBlock::fromBytes(const std::vector<uint8_t>& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  if (!h) throw std::runtime_error("GlobalAlloc failed");
  GlobalBlock block(h);
  // An empty input has nothing to copy, and skipping the lock avoids throwing on a null pointer.
  if (!bytes.empty()) {
    void* p = GlobalLock(h);
    if (!p) throw std::runtime_error("GlobalLock failed");
    std::memcpy(p, bytes.data(), bytes.size());
    GlobalUnlock(h);
  }
  return block;
}

// Frees its own block before taking the other's, and clears the source so that one handle never
// has two owners. The self test keeps an object from freeing the block it is about to keep.
GlobalBlock& GlobalBlock::operator=(GlobalBlock&& other) noexcept {
  if (this != &other) {
    reset();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

void GlobalBlock::reset() {
  if (handle_) GlobalFree(handle_);
  handle_ = nullptr;
}

// Returns a copy of GlobalSize bytes, which may be more than were asked for at allocation; no
// handle gives an empty vector.
std::vector<uint8_t> GlobalBlock::bytes() const {
  if (!handle_) return {};
  const std::size_t size = GlobalSize(handle_);
  std::vector<uint8_t> out(size);
  if (size) {
    const void* p = GlobalLock(handle_);
    if (!p) throw std::runtime_error("GlobalLock failed");
    std::memcpy(out.data(), p, size);
    GlobalUnlock(handle_);
  }
  return out;
}

}  // namespace cssfilter::host
