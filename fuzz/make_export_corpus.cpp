// Writes the seed blocks of the export fuzzer: valid style tables that reach
// every field of the conversion, the reduction, the entry lists and the
// flushing, then truncated copies of them and copies whose sizes and counts lie.
// Usage: make_export_corpus DIR (the committed seeds live in fuzz/corpus/export).
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/sample_styles.h"
#include "tests/support/style_table_builder.h"

using namespace cssfilter;
using namespace cssfilter::test;

namespace {

using L = StyleTableLayout;

std::vector<std::pair<std::string, StyleTable>> validTables() {
  std::vector<std::pair<std::string, StyleTable>> out;

  out.emplace_back("plain", StyleTableBuilder().style(plainParagraph(u"Body Text")).build());
  out.emplace_back("full-paragraph",
                   StyleTableBuilder().style(fullParagraph(u"Heading 1")).build());
  out.emplace_back("full-character", StyleTableBuilder().style(fullCharacter(u"Emphasis")).build());

  {
    // Parents, one of them beyond the section, and a second [NORMAL].
    StyleTableBuilder b;
    addParentStyles(b);
    StyleSpec orphan = fullCharacter(u"Orphan");
    orphan.record().setParentIndex(40);
    b.style(orphan);
    b.style(plainParagraph(u"[normal]"));
    out.emplace_back("parents", b.build());
  }
  {
    // Fixed entries: the named entries are stepped over, even one of type 3.
    StyleTableBuilder b;
    b.namedEntry({3, u"Skipped", 4});
    b.fixedEntry(12).fixedEntry(0);
    b.style(fullCharacter(u"Fixed"));
    out.emplace_back("fixed-entries", b.build());
  }
  {
    StyleTableBuilder b;
    b.namedEntry({2, u"First", 6}).namedEntry({2, u"", 0}).namedEntry({2, u"Third entry", 17});
    b.sectionParts(40, 5, 3);
    b.style(fullParagraph(u"After Entries"));
    b.style(StyleSpec(u"Kind 0", StyleKind::None));
    b.style(StyleSpec(u"Kind 3", 3));
    out.emplace_back("named-entries", b.build());
  }
  out.emplace_back("version-900",
                   StyleTableBuilder().version(900).style(fullCharacter(u"Old")).build());
  out.emplace_back("version-1800",
                   StyleTableBuilder().version(1800).style(fullParagraph(u"New")).build());
  out.emplace_back("version-1801",
                   StyleTableBuilder().version(1801).style(fullParagraph(u"Newer")).build());
  out.emplace_back("bad-name", StyleTableBuilder().style(plainParagraph(u"a{b}")).build());
  out.emplace_back("wide-name",
                   StyleTableBuilder().style(fullCharacter(u"\u00C9t\u00E9 \u4E2D")).build());
  {
    // A record with attribute bytes after its name.
    StyleSpec s = fullParagraph(u"Trailer");
    s.trailer({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0xFF});
    out.emplace_back("trailer", StyleTableBuilder().style(s).build());
  }
  {
    // Enough text for flushes of the buffer.
    StyleTableBuilder b;
    for (int i = 0; i < 48; ++i) {
      std::u16string name = u"Style number ";
      for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
      b.style(i % 2 ? fullCharacter(name) : fullParagraph(name));
    }
    out.emplace_back("many", b.build());
  }
  {
    // A selector text longer than the whole buffer.
    std::u16string name(9000, u'x');
    out.emplace_back("long-name", StyleTableBuilder().style(fullCharacter(name)).build());
  }
  return out;
}

void write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(dir + "/" + name + ".bin", std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, std::size_t size) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  for (auto& [name, table] : validTables()) {
    write(dir, name, table.bytes);
    if (name == "long-name" || name == "many") continue;  // large: no cut copies

    // Truncated: inside the header, the entries, the section header, the
    // first record's fixed part and name, one byte short.
    const std::size_t size = table.bytes.size();
    const std::size_t record = table.recordOffsets.empty() ? size : table.recordOffsets.front();
    const std::vector<std::pair<std::string, std::size_t>> cuts = {
        {"header", 15},           {"section", table.sectionOffset + 20},
        {"record", record + 100}, {"name", record + StyleRecord::kName + 4},
        {"last", size - 1},
    };
    for (const auto& [where, at] : cuts) {
      if (at < size) write(dir, name + "-cut-" + where, cut(table.bytes, at));
    }
  }

  // Sizes and counts that lie about the block.
  for (auto& entry : validTables()) {
    const std::string& name = entry.first;
    const StyleTable& table = entry.second;
    if (name != "parents" && name != "named-entries" && name != "fixed-entries") continue;
    const auto lie = [&](const std::string& what, auto change) {
      StyleTable t = table;
      change(t);
      write(dir, name + "-lie-" + what, t.bytes);
    };
    lie("record-size-huge", [](StyleTable& t) { t.record(0).setRecordSize(0x7FFFFFF0); });
    lie("record-size-zero", [](StyleTable& t) { t.record(0).setRecordSize(0); });
    lie("name-size-huge", [](StyleTable& t) { t.record(0).setNameSize(0xFFFF); });
    lie("style-count-huge", [](StyleTable& t) { t.setSectionU16(L::kStyleCount, 0xFFFF); });
    lie("header-size-huge", [](StyleTable& t) { t.setSectionU16(L::kHeaderSizeField, 0xFFF0); });
    lie("parent-negative", [](StyleTable& t) {
      for (std::size_t i = 0; i < t.recordOffsets.size(); ++i) t.record(i).setParentIndex(-5);
    });
    if (!table.namedEntryOffsets.empty()) {
      lie("entry-name-huge", [](StyleTable& t) {
        t.setU16(t.namedEntryOffsets.front() + L::kNamedNameLength, 0xFFFF);
      });
      lie("entry-offset-huge", [](StyleTable& t) { t.setU32(L::kNamedEntryOffset, 0xFFFFFFF0); });
    }
    if (!table.fixedEntryOffsets.empty()) {
      lie("fixed-data-huge", [](StyleTable& t) {
        t.setU32(t.fixedEntryOffsets.front() + L::kFixedDataSize, 0xFFFFFFF0);
      });
      lie("fixed-offset-huge", [](StyleTable& t) { t.setU32(L::kFixedEntryOffset, 0xFFFFFFF0); });
    }
  }
  return 0;
}
