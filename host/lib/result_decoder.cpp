/*
 * Turns the import's result block into plain structs and names the codes found in it.
 * decodeResultBlock locks the block and hands its bytes to decodeResult, which checks the list
 * header, then walks the style records by their recordSize and passes the bytes behind each name
 * to decodeAttributes. Each step checks a size before it reads or moves by it, and the first
 * mismatch ends the decoding with a reason in the error string. The decoded structs own copies of
 * the bytes, so they outlive the block. The name functions and toUtf8 work on single values and
 * need no decoded result.
 */
#include "host/lib/result_decoder.h"

#include <iterator>

#include "format/style_list_header.h"

namespace cssfilter::host {
namespace {

// The result is false in every case, so a check can store its message and leave in one return
// statement.
bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// Walks the attribute records from `begin` to the end of the record, which they must fill exactly;
// `begin` may equal the end, which gives no attributes. Offsets, also those in messages, count
// from the start of the record. On failure the attributes read so far stay in `record`, but
// decodeResult then drops that record.
bool decodeAttributes(DecodedRecord& record, std::size_t begin, std::string& error) {
  const std::size_t end = record.bytes.size();
  std::size_t at = begin;
  while (at < end) {
    // Compares the room left instead of adding to `at`; `at` is below `end` here, so the unsigned
    // subtraction cannot wrap.
    if (end - at < AttributeRecord::kHeaderSize)
      return fail(error, "attribute header at " + std::to_string(at) + " runs past the record");
    const ConstAttributeRecordView view(record.bytes.data() + at);
    DecodedAttribute attribute;
    attribute.offset = at;
    attribute.kind = view.kind();
    attribute.attributeId = view.attributeId();
    attribute.value = view.value();
    attribute.payloadType = view.payloadType();
    // A negative size marks an unknown kind. The payload length follows from the kind alone, so
    // without it the next attribute could not be found and the walk has to stop.
    const long payload = AttributeRecord::payloadSize(attribute.kind);
    if (payload < 0)
      return fail(error, "unknown attribute kind " + std::to_string(attribute.kind) + " at " +
                             std::to_string(at));
    const std::size_t payloadBegin = at + AttributeRecord::kHeaderSize;
    // The header check above guarantees payloadBegin <= end, so this subtraction cannot wrap
    // either.
    if (end - payloadBegin < static_cast<std::size_t>(payload))
      return fail(error,
                  "attribute payload at " + std::to_string(payloadBegin) + " runs past the record");
    attribute.payload.assign(record.bytes.begin() + static_cast<long>(payloadBegin),
                             record.bytes.begin() + static_cast<long>(payloadBegin) + payload);
    record.attributes.push_back(std::move(attribute));
    at = payloadBegin + static_cast<std::size_t>(payload);
  }
  return true;
}

struct CodeName {
  uint32_t code;
  const char* name;
};

// The array reference lets the compiler supply the table's length. The first match wins, and null
// tells the caller to print the number instead.
template <std::size_t N>
const char* findName(const CodeName (&table)[N], uint32_t code) {
  for (const CodeName& entry : table) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

constexpr CodeName kAttributeIds[] = {
    {AttributeId::Display, "Display"},
    {AttributeId::FontSizeRelative, "FontSizeRelative"},
    {AttributeId::MarginLeft, "MarginLeft"},
    {AttributeId::MarginTop, "MarginTop"},
    {AttributeId::MarginRight, "MarginRight"},
    {AttributeId::MarginBottom, "MarginBottom"},
    {AttributeId::WhiteSpace, "WhiteSpace"},
    {AttributeId::Width, "Width"},
    {AttributeId::Contextual, "Contextual"},
    {AttributeId::TextIndentRelative, "TextIndentRelative"},
    {AttributeId::Position, "Position"},
    {AttributeId::Top, "Top"},
    {AttributeId::Left, "Left"},
    {AttributeId::Right, "Right"},
    {AttributeId::Bottom, "Bottom"},
    {AttributeId::Height, "Height"},
    {AttributeId::Float, "Float"},
    {AttributeId::PageBreakAfter, "PageBreakAfter"},
    {AttributeId::PageBreakBefore, "PageBreakBefore"},
    {AttributeId::ZIndex, "ZIndex"},
    {AttributeId::Opacity, "Opacity"},
    {AttributeId::BackgroundAlpha, "BackgroundAlpha"},
    {AttributeId::Direction, "Direction"},
    {AttributeId::VerticalAlign, "VerticalAlign"},
    {AttributeId::LetterSpacingRelative, "LetterSpacingRelative"},
};

constexpr CodeName kAttributeKinds[] = {
    {AttributeKind::Enumerated, "Enumerated"},
    {AttributeKind::ByteValue, "ByteValue"},
    {AttributeKind::Measure, "Measure"},
    {AttributeKind::TableDisplay, "TableDisplay"},
};

constexpr CodeName kMeasureUnits[] = {
    {MeasureUnit::Number, "Number"},
    {MeasureUnit::EmHundredths, "EmHundredths"},
    {MeasureUnit::Twips, "Twips"},
    {MeasureUnit::Percent, "Percent"},
};

// Looked up by value alone, without the attribute that carries it, so a listed code gets the same
// name under every attribute.
constexpr CodeName kAttributeValues[] = {
    {AttributeValue::Inline, "Inline"},
    {AttributeValue::Block, "Block"},
    {AttributeValue::RunIn, "RunIn"},
    {AttributeValue::Compact, "Compact"},
    {AttributeValue::Marker, "Marker"},
    {AttributeValue::Table, "Table"},
    {AttributeValue::InlineTable, "InlineTable"},
    {AttributeValue::TableRowGroup, "TableRowGroup"},
    {AttributeValue::TableHeaderGroup, "TableHeaderGroup"},
    {AttributeValue::TableFooterGroup, "TableFooterGroup"},
    {AttributeValue::TableRow, "TableRow"},
    {AttributeValue::TableColumnGroup, "TableColumnGroup"},
    {AttributeValue::TableColumn, "TableColumn"},
    {AttributeValue::TableCell, "TableCell"},
    {AttributeValue::TableCaption, "TableCaption"},
    {AttributeValue::None, "None"},
    {AttributeValue::Hidden, "Hidden"},
    {AttributeValue::ListItem, "ListItem"},
    {AttributeValue::Normal, "Normal"},
    {AttributeValue::Pre, "Pre"},
    {AttributeValue::NoWrap, "NoWrap"},
    {AttributeValue::Static, "Static"},
    {AttributeValue::Relative, "Relative"},
    {AttributeValue::Absolute, "Absolute"},
    {AttributeValue::Fixed, "Fixed"},
    {AttributeValue::Right, "Right"},
    {AttributeValue::Left, "Left"},
    {AttributeValue::Always, "Always"},
    {AttributeValue::Avoid, "Avoid"},
    {AttributeValue::Auto, "Auto"},
    {AttributeValue::Rtl, "Rtl"},
    {AttributeValue::Ltr, "Ltr"},
};

// Appends one code point in one to four bytes: U+00E9 gives C3 A9, U+4E2D gives E4 B8 AD.
// Surrogates are not checked here; toUtf8 joins or replaces them first.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// The stored 32 bits are read as signed, so FF FF FF FF is -1.
int32_t DecodedAttribute::measure() const {
  return payload.size() >= 4 ? static_cast<int32_t>(readU32(payload.data())) : 0;
}

uint8_t DecodedAttribute::byteValue() const { return payload.empty() ? 0 : payload[0]; }

// The pointer leads into `attributes` and is valid only while that vector is unchanged.
const DecodedAttribute* DecodedRecord::find(uint32_t attributeId) const {
  for (const DecodedAttribute& a : attributes) {
    if (a.attributeId == attributeId) return &a;
  }
  return nullptr;
}

std::vector<uint32_t> DecodedRecord::attributeIds() const {
  std::vector<uint32_t> ids;
  for (const DecodedAttribute& a : attributes) ids.push_back(a.attributeId);
  return ids;
}

const DecodedRecord* DecodedResult::find(std::u16string_view name) const {
  for (const DecodedRecord& r : records) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// Widens char by char without decoding UTF-8, so it suits ASCII names only.
const DecodedRecord* DecodedResult::find(std::string_view asciiName) const {
  return find(std::u16string(asciiName.begin(), asciiName.end()));
}

// Starts by clearing `out`, so nothing of an earlier decoding remains. After a failure past the
// first check, `out` still holds the raw bytes, the header fields and the records that were
// decoded before the bad one.
bool decodeResult(const uint8_t* data, std::size_t size, DecodedResult& out, std::string& error) {
  out = DecodedResult();
  if (data == nullptr || size < StyleListHeader::kSize)
    return fail(error, "block of " + std::to_string(size) + " bytes holds no list header");
  out.bytes.assign(data, data + size);
  const StyleListHeader header = StyleListHeader::readFrom(data);
  out.totalSize = header.totalSize;
  out.recordsOffset = header.recordsOffset;
  out.recordCount = header.recordCount;
  if (header.totalSize != size)
    return fail(error, "totalSize " + std::to_string(header.totalSize) + " but the block has " +
                           std::to_string(size) + " bytes");
  if (header.recordsOffset != StyleListHeader::kSize)
    return fail(error, "recordsOffset " + std::to_string(header.recordsOffset));

  // The checks above make `at` equal to the header size and no larger than `size`. The loop keeps
  // at <= size, which the subtractions below rely on.
  std::size_t at = header.recordsOffset;
  for (uint32_t i = 0; i < header.recordCount; ++i) {
    const std::string where = "record " + std::to_string(i) + " at " + std::to_string(at);
    if (size - at < StyleRecord::kFixedPartSize)
      return fail(error, where + ": fixed part runs past the block");
    const ConstStyleRecordView view(data + at);
    const uint32_t recordSize = view.recordSize();
    const uint32_t nameSize = view.nameSize();
    // The name is stored in 16-bit units, so its byte count has to be even.
    if (nameSize % 2 != 0) return fail(error, where + ": odd nameSize " + std::to_string(nameSize));
    // The lower bound also refuses a recordSize of 0, with which `at` would never move on.
    if (recordSize < StyleRecord::kFixedPartSize + nameSize)
      return fail(error, where + ": recordSize " + std::to_string(recordSize) +
                             " leaves no room for the name");
    // Must come before the copy below, which takes recordSize bytes from the block.
    if (recordSize > size - at)
      return fail(error,
                  where + ": recordSize " + std::to_string(recordSize) + " runs past the block");
    DecodedRecord record;
    record.offset = at;
    record.bytes.assign(data + at, data + at + recordSize);
    // nameSize counts bytes, so 10 allows at most 5 units. A zero unit ends the name early, but
    // the attributes still begin after all nameSize bytes.
    for (std::size_t u = 0; u < nameSize / 2; ++u) {
      const uint16_t unit = readU16(data + at + StyleRecord::kName + 2 * u);
      if (unit == 0) break;
      record.name.push_back(static_cast<char16_t>(unit));
    }
    // The inner message counts from the start of the record; the prefix adds which record it is
    // and where it lies in the block.
    if (!decodeAttributes(record, StyleRecord::kFixedPartSize + nameSize, error)) {
      error = where + ": " + error;
      return false;
    }
    out.records.push_back(std::move(record));
    at += recordSize;
  }
  // The records have to end exactly where the block does, so a recordCount that is too low is
  // caught here.
  if (at != size) return fail(error, std::to_string(size - at) + " bytes after the last record");
  return true;
}

// Neither frees the block nor keeps a pointer into it: decodeResult copies the bytes before the
// unlock, and the caller keeps the handle. The header's totalSize has to equal GlobalSize, so a
// block larger than its contents is refused.
bool decodeResultBlock(HGLOBAL block, DecodedResult& out, std::string& error) {
  if (block == nullptr) return fail(error, "no block");
  const SIZE_T size = GlobalSize(block);
  const void* data = GlobalLock(block);
  if (data == nullptr) return fail(error, "the block does not lock");
  const bool ok = decodeResult(static_cast<const uint8_t*>(data), size, out, error);
  GlobalUnlock(block);
  return ok;
}

std::string attributeIdName(uint32_t id) {
  const char* name = findName(kAttributeIds, id);
  return name ? name : "id" + std::to_string(id);
}

std::string attributeKindName(uint32_t kind) {
  const char* name = findName(kAttributeKinds, kind);
  return name ? name : "kind" + std::to_string(kind);
}

std::string measureUnitName(uint32_t unit) {
  const char* name = findName(kMeasureUnits, unit);
  return name ? name : "unit" + std::to_string(unit);
}

std::string attributeValueName(uint32_t value) {
  const char* name = findName(kAttributeValues, value);
  return name ? name : std::to_string(value);
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    // The test of i + 1 keeps a high surrogate at the very end from reading past the text.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      // The low half is already used up; without this step it would come out again as U+FFFD.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // an unpaired surrogate has no UTF-8 form
    }
    appendUtf8(out, c);
  }
  return out;
}

}  // namespace cssfilter::host
