// The records of the result block: defaults and sizes, one record per
// distinct name, and sheets far larger than the work buffer.
#include <numeric>

#include "tests/api/import/import_support.h"

namespace cssfilter::test {
namespace {

std::vector<uint8_t> defaultFixedPart(uint16_t nameSize) {
  std::vector<uint8_t> bytes(StyleRecord::kFixedPartSize);
  StyleRecordView view(bytes.data());
  view.setImportDefaults();
  view.setNameSize(nameSize);
  view.setRecordSize(static_cast<uint32_t>(StyleRecord::kFixedPartSize + nameSize));
  return bytes;
}

TEST(ImportRecords, StyleWithoutDeclarationsKeepsTheDefaults) {
  const DecodedResult result = importDecoded("body { x }");
  ASSERT_EQ(result.recordCount, 1u);
  const DecodedRecord& body = result.records[0];
  EXPECT_EQ(body.name, u"body");
  EXPECT_EQ(body.bytes.size(), 274u + 10u);
  const std::vector<uint8_t> fixed(body.bytes.begin(), body.bytes.begin() + 274);
  EXPECT_EQ(fixed, defaultFixedPart(10));
  EXPECT_EQ(readU16(body.bytes.data() + 274 + 8), 0);  // the name's terminator
  EXPECT_TRUE(body.attributes.empty());
  EXPECT_EQ(result.totalSize, 12u + 284u);
}

TEST(ImportRecords, OneRecordPerDistinctNameWithMergedDeclarations) {
  const DecodedResult result = importDecoded(
      "p { color: red; margin-left: 1in } P { color: blue } p { color: green; font-weight: bold }"
      " h1, p, h1 { font-style: italic }");
  ASSERT_EQ(result.recordCount, 3u);
  ASSERT_EQ(result.records[0].name, u"p");
  EXPECT_EQ(result.records[1].name, u"P");
  EXPECT_EQ(result.records[2].name, u"h1");
  const ConstStyleRecordView p = result.records[0].fixed();
  EXPECT_EQ(p.textColor(), 0x00008000u);  // the later rule wins
  EXPECT_EQ(p.leftIndent(), 1440);
  EXPECT_EQ(p.fontWeight(), 700);
  EXPECT_EQ(p.italic(), 1);
  EXPECT_EQ(result.records[1].fixed().textColor(), 0x00FF0000u);
  EXPECT_EQ(result.records[2].fixed().italic(), 1);
}

TEST(ImportRecords, RecordSizeCountsNameAndAttributeRecords) {
  const DecodedResult result =
      importDecoded("td { opacity: 0.5; z-index: 2; vertical-align: middle; white-space: pre }");
  ASSERT_EQ(result.recordCount, 1u);
  const DecodedRecord& td = result.records[0];
  std::size_t expected = 274 + td.fixed().nameSize();
  for (const DecodedAttribute& a : td.attributes) expected += 16 + a.payload.size();
  EXPECT_EQ(td.fixed().recordSize(), expected);
  // Display with its block, WhiteSpace, ZIndex, then a 1-byte Opacity.
  EXPECT_EQ(td.attributeIds(), (std::vector<uint32_t>{AttributeId::Display, AttributeId::WhiteSpace,
                                                      AttributeId::ZIndex, AttributeId::Opacity}));
}

// A rule for each of `count` names with a changing mix of properties, and
// some names far longer than usual.
std::vector<std::string> manyRules(int count) {
  static const char* const kBodies[] = {
      "color: red; margin-left: 1in; text-indent: 2em",
      "display: inline; font-size: 150%; background-color: rgba(0,0,255,0.5); opacity: 0.25",
      "display: table-cell; border: 1px solid red; padding-left: 2pt; width: 50%",
      "display: none; color: blue",
      "list-style-type: square; line-height: 1.5em; page-break-before: always; z-index: -3",
      "border-top: thin double #00ff00; vertical-align: super; letter-spacing: 0.1em",
      "font-family: Arial, serif; text-decoration: underline double; direction: rtl",
      "x",
  };
  std::vector<std::string> rules;
  for (int i = 0; i < count; ++i) {
    std::string name = "s" + std::to_string(i);
    if (i % 97 == 5) name += std::string(3000, 'n');
    rules.push_back(name + " { " + kBodies[i % std::size(kBodies)] + " }\n");
  }
  return rules;
}

// Each record of `sheet` equals the record of its rule imported alone.
void expectRecordsAsImportedAlone(const std::vector<std::string>& rules,
                                  const DecodedResult& result) {
  ASSERT_EQ(result.records.size(), rules.size());
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const DecodedResult alone = importDecoded(rules[i]);
    ASSERT_EQ(alone.records.size(), 1u) << rules[i];
    ASSERT_EQ(result.records[i].bytes, alone.records[0].bytes) << "rule " << i;
  }
}

TEST(ImportRecords, SheetsFarLargerThanTheWorkBufferAreMovedWhole) {
  std::vector<std::string> rules = manyRules(900);
  // One record alone larger than the work buffer: its name takes 65534 bytes.
  rules.insert(rules.begin() + 450, std::string(32765, 'L') + " { color: red; z-index: 1 }\n");
  const std::string sheet = std::accumulate(rules.begin(), rules.end(), std::string());
  const DecodedResult result = importDecoded(sheet);
  ASSERT_EQ(result.recordCount, rules.size());

  std::size_t total = 12;
  for (const DecodedRecord& r : result.records) total += r.bytes.size();
  EXPECT_EQ(result.totalSize, total);
  EXPECT_GT(total, 4u * 64000u);
  EXPECT_GT(result.records[450].bytes.size(), 64000u);
  expectRecordsAsImportedAlone(rules, result);
}

TEST(ImportRecords, DuplicatesAreFoundAfterTheirRecordsMoved) {
  std::vector<std::string> rules = manyRules(400);
  const std::string sheet = std::accumulate(rules.begin(), rules.end(), std::string()) +
                            "s0 { color: blue } s5" + std::string(3000, 'n') +
                            " { x } s399 { x } s400 { color: blue }";
  const DecodedResult result = importDecoded(sheet);
  ASSERT_EQ(result.recordCount, 401u);
  EXPECT_EQ(result.records[0].fixed().textColor(), 0x00FF0000u);  // merged, blue wins
  EXPECT_EQ(result.records[400].name, u"s400");
}

TEST(ImportRecords, NameTooLongForItsRecordIsPassedOver) {
  // 32766 units and the terminator fit the 16-bit nameSize; 32767 do not.
  const std::string fits(32766, 'a');
  const std::string tooLong(32767, 'b');
  const DecodedResult result =
      importDecoded("h1 { color: red } " + tooLong + ", " + fits + " { color: red } h2 { x }");
  ASSERT_EQ(result.recordCount, 3u);
  EXPECT_EQ(result.records[0].name, u"h1");
  EXPECT_EQ(result.records[1].fixed().nameSize(), 65534);
  EXPECT_EQ(result.records[1].name.size(), 32766u);
  EXPECT_EQ(result.records[2].name, u"h2");
}

// Every failable platform call of a large import fails in turn: each time
// the import reports 3, writes nothing and leaves no block behind.
#ifndef _WIN32  // fault injection: the stand-in layer only
TEST(ImportFaults, EachFailingBlockCallGives3WithoutLeaks) {
  std::vector<std::string> rules = manyRules(40);
  for (std::string& r : rules) r = std::string(3000, 'w') + r;  // about 6 kB a record
  const std::string sheet = std::accumulate(rules.begin(), rules.end(), std::string()) + rules[0] +
                            rules[39];  // duplicates in the block and the buffer

  const std::vector<uint8_t> expected = importBytes(sheet);
  winapiResetFaults();
  HGLOBAL block = nullptr;
  ASSERT_EQ(callImport(sheet.c_str(), &block), 0);
  const long calls = winapiFailableCalls();
  GlobalFree(block);
  ASSERT_GT(calls, 10);

  const long blocksBefore = winapiLiveBlocks();
  for (long k = 1; k <= calls; ++k) {
    winapiResetFaults();
    winapiFailNth(WINAPI_FAULT_ANY, static_cast<int>(k));
    HGLOBAL out = sentinelHandle();
    EXPECT_EQ(callImport(sheet.c_str(), &out), 3) << "failing call " << k;
    EXPECT_EQ(out, sentinelHandle()) << "failing call " << k;
    EXPECT_EQ(winapiLiveBlocks(), blocksBefore) << "failing call " << k;
  }
  winapiResetFaults();
  EXPECT_EQ(importBytes(sheet), expected);
}

TEST(ImportFaults, EachSiteFailingGives3) {
  struct Site {
    int site;
    const char* css;
  } sites[] = {
      {WINAPI_FAULT_GLOBAL_ALLOC, "p { color: red }"},
      {WINAPI_FAULT_GLOBAL_ALLOC, ",,,{ color: red }"},  // the 12-byte block of no records
      {WINAPI_FAULT_GLOBAL_LOCK, "p { color: red }"},
      {WINAPI_FAULT_GLOBAL_LOCK, ",,,{ color: red }"},
  };
  for (const Site& s : sites) {
    const long before = winapiLiveBlocks();
    winapiResetFaults();
    winapiFailNth(s.site, 1);
    HGLOBAL out = sentinelHandle();
    EXPECT_EQ(callImport(s.css, &out), 3) << s.css;
    EXPECT_EQ(out, sentinelHandle());
    EXPECT_EQ(winapiLiveBlocks(), before);
  }
  winapiResetFaults();
}
#endif

}  // namespace
}  // namespace cssfilter::test
