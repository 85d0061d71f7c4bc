// The stand-in host's commands on the examples: what they print and the
// exit codes, the JSON listing parsed back, the round trip against a fixture.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"

namespace cssfilter::test {
namespace {

using nlohmann::json;

json importJson(const std::string& path) {
  const HostRun run = runHost({"import", path, "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return json::parse(run.out);
}

const json& recordNamed(const json& listing, const std::string& name) {
  for (const json& record : listing["records"]) {
    if (record["name"] == name) return record;
  }
  ADD_FAILURE() << "no record " << name;
  static const json none = json::object();
  return none;
}

const json& attribute(const json& record, const std::string& idName) {
  for (const json& a : record["attributes"]) {
    if (a["idName"] == idName) return a;
  }
  ADD_FAILURE() << "no attribute " << idName << " in " << record["name"];
  static const json none = json::object();
  return none;
}

TEST(HostInfo, PrintsTheFilterDescriptionFieldByField) {
  const HostRun run = runHost({"info"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line :
       {"size        56 ", "minVersion  900 ", "maxVersion  1800 ", "infoA       1 ",
        "infoD       47 (0x002F)", "reserved    32 bytes, all 0"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

TEST(HostHelp, NamesTheEncodingsTheLineEndsAndTheJsonShape) {
  const HostRun run = runHost({"--help"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* text : {"usage: cssfilter-host", "UTF-16", "byte-order mark", "WINAPI_ACP",
                           "CR LF", "{\"header\": {\"totalSize\"", "\"records\": [{\"index\""})
    EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

struct ExampleCase {
  const char* file;
  std::vector<std::string> names;
};

TEST(HostImport, ListsEveryRecordOfEachExample) {
  const ExampleCase cases[] = {
      {"report.css", {"body", "h1", "p.lead", "p.note", ".highlight", ".code"}},
      {"lists.css", {"ul.bullets", "ul.squares", "ol.steps", "ol.appendix"}},
      {"table.css", {"table.prices", "th", "td", "td.amount"}},
  };
  for (const ExampleCase& c : cases) {
    SCOPED_TRACE(c.file);
    const json listing = importJson(examplePath(c.file));
    ASSERT_EQ(listing["header"]["recordCount"], c.names.size());
    EXPECT_EQ(listing["header"]["recordsOffset"], 12);
    std::vector<std::string> names;
    uint64_t total = 12;
    for (const json& record : listing["records"]) {
      names.push_back(record["name"]);
      total += record["recordSize"].get<uint64_t>();
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(listing["header"]["totalSize"], total);

    const HostRun text = runHost({"import", examplePath(c.file)});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    for (const std::string& name : c.names)
      EXPECT_NE(text.out.find("\"" + name + "\": "), std::string::npos) << name;
  }
}

TEST(HostImport, ShowsFieldsWithUnitsAndAttributesByName) {
  const json report = importJson(examplePath("report.css"));
  const json& h1 = recordNamed(report, "h1");
  EXPECT_EQ(h1["styleKindName"], "Paragraph");
  EXPECT_EQ(h1["fields"]["fontHeight"]["twips"], -360);
  EXPECT_EQ(h1["fields"]["fontHeight"]["points"], 18.0);
  EXPECT_EQ(h1["fields"]["textColor"]["color"], "#1F3A5F");
  EXPECT_EQ(h1["fields"]["spaceBefore"]["points"], 12.0);
  EXPECT_EQ(attribute(h1, "PageBreakAfter")["valueName"], "Avoid");
  EXPECT_EQ(attribute(h1, "MarginTop")["unit"], "Twips");
  EXPECT_EQ(attribute(h1, "MarginTop")["measure"], 240);
  // Only the fields that the flags mark as set are listed.
  EXPECT_FALSE(h1["fields"].contains("italic"));
  EXPECT_FALSE(h1["fields"].contains("textBackground"));

  const json& highlight = recordNamed(report, ".highlight");
  EXPECT_EQ(highlight["styleKindName"], "Character");
  EXPECT_EQ(highlight["fields"]["textBackground"]["color"], "#FFFF00");
  const json& note = recordNamed(report, "p.note");
  EXPECT_EQ(note["fields"]["frameColor"]["color"], "#808080");
  EXPECT_EQ(note["fields"]["frameFlags"]["names"], json({"Left", "Single", "ColorsValid"}));

  const json lists = importJson(examplePath("lists.css"));
  EXPECT_EQ(recordNamed(lists, "ul.bullets")["fields"]["listType"]["name"], "Bullet");
  EXPECT_EQ(recordNamed(lists, "ul.bullets")["fields"]["bulletChar"]["code"], "U+2022");
  EXPECT_EQ(recordNamed(lists, "ul.squares")["fields"]["bulletChar"]["code"], "U+25AA");
  EXPECT_EQ(recordNamed(lists, "ol.appendix")["fields"]["listType"]["name"], "UpperRoman");

  const json table = importJson(examplePath("table.css"));
  const json& cell = attribute(recordNamed(table, "th"), "Display");
  EXPECT_EQ(cell["kindName"], "TableDisplay");
  EXPECT_EQ(cell["valueName"], "TableCell");
  EXPECT_EQ(cell["tableBlock"]["borderLeft"]["twips"], 20);
  EXPECT_EQ(cell["tableBlock"]["borderColorTop"]["color"], "#000000");
  EXPECT_EQ(cell["tableBlock"]["paddingTop"]["points"], 3.0);
  EXPECT_EQ(cell["tableBlock"]["background"]["color"], "#D9E2F3");
  EXPECT_EQ(cell["tableBlock"]["verticalAlign"]["name"], "Middle");
  EXPECT_EQ(attribute(recordNamed(table, "table.prices"), "Width")["unit"], "Percent");
}

TEST(HostImport, TextListingShowsPointsAndColours) {
  const HostRun run = runHost({"import", examplePath("report.css")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* line :
       {"result block: ", "record 2 \"h1\": Paragraph (kind 1), ",
        "  fontHeight        -360 twips (18 pt)\n", "  textColor         #1F3A5F\n",
        "  firstLineIndent   566 twips (28.3 pt)\n",
        "    PageBreakAfter (20): Enumerated (16), Avoid (36)\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// The file's bytes go to the filter as they are: UTF-16 with a byte-order
// mark, in either byte order, gives what the ANSI text gives.
TEST(HostImport, PassesUtf16TextWithByteOrderMark) {
  const std::string ansi = readFile(examplePath("report.css"));
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (char c : ansi) {
    little += c;
    little += '\0';
    big += '\0';
    big += c;
  }
  TempDir dir;
  writeFile(dir.file("le.css"), little);
  writeFile(dir.file("be.css"), big);
  const HostRun expected = runHost({"import", examplePath("report.css"), "--json"});
  ASSERT_EQ(expected.exitCode, 0);
  for (const char* name : {"le.css", "be.css"}) {
    const HostRun run = runHost({"import", dir.file(name), "--json"});
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out, expected.out) << name;
  }
}

// Text without a byte-order mark is read in the ANSI code page, which the
// stand-in layer takes from WINAPI_ACP: UTF-8 is read as code page 1252
// unless WINAPI_ACP is 65001.
TEST(HostImport, ReadsTextInTheAnsiCodePage) {
  TempDir dir;
  writeFile(dir.file("utf8.css"), std::string("p.caf\xC3\xA9 { color: red }"));
  const struct {
    const char* acp;
    const char* name;  // in UTF-8, as the listing prints it
  } cases[] = {{nullptr, "p.caf\xC3\x83\xC2\xA9"}, {"65001", "p.caf\xC3\xA9"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.acp ? c.acp : "default");
    if (c.acp)
      setenv("WINAPI_ACP", c.acp, 1);
    else
      unsetenv("WINAPI_ACP");
    const HostRun run = runHost({"import", dir.file("utf8.css"), "--json"});
    unsetenv("WINAPI_ACP");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["records"][0]["name"], c.name);
  }
}

// A UTF-16 file of odd length, cut inside its last unit: the stray byte and
// the host's terminator form one more unit, and a zero unit still ends the
// text (without it the filter reads past the host's buffer).
TEST(HostImport, EndsUtf16TextOfOddLengthWithAZeroUnit) {
  std::string even = "\xFF\xFE";
  for (char c : std::string("p { color: red }\n")) {
    even += c;
    even += '\0';
  }
  TempDir dir;
  writeFile(dir.file("even.css"), even);
  writeFile(dir.file("odd.css"), even + "\n");
  const HostRun expected = runHost({"import", dir.file("even.css"), "--json"});
  ASSERT_EQ(expected.exitCode, 0) << expected.err;
  const HostRun run = runHost({"import", dir.file("odd.css"), "--json"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, expected.out);
}

// kept-and-lost.css shows what the README says a round trip keeps and loses.
TEST(HostRoundtrip, GivesTheFixtureText) {
  const std::string fixtures = std::string(CSSFILTER_SOURCE_DIR) + "/tests/host/fixtures/";
  const struct {
    std::string css;
    std::string expected;
  } cases[] = {
      {examplePath("report.css"), fixtures + "report.roundtrip.css"},
      {fixtures + "kept-and-lost.css", fixtures + "kept-and-lost.roundtrip.css"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.css);
    const HostRun run = runHost({"roundtrip", c.css});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readFile(c.expected));
  }
}

// The saved table exports on its own to the same text, in memory mode and
// in file mode, and nothing else is left in the folder.
TEST(HostRoundtrip, SavedTableExportsToTheSameText) {
  TempDir dir;
  const std::string table = dir.file("report.bin");
  const HostRun roundtrip = runHost({"roundtrip", examplePath("table.css"), "--table", table});
  ASSERT_EQ(roundtrip.exitCode, 0) << roundtrip.err;
  ASSERT_NE(roundtrip.out, "");

  const HostRun memory = runHost({"export", table});
  EXPECT_EQ(memory.exitCode, 0) << memory.err;
  EXPECT_EQ(memory.out, roundtrip.out);

  const HostRun file = runHost({"export", table, "-o", dir.file("out.css")});
  EXPECT_EQ(file.exitCode, 0) << file.err;
  EXPECT_EQ(file.out, "");
  EXPECT_EQ(readFile(dir.file("out.css")), roundtrip.out);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.css", "report.bin"}));

  // The table is the one the roundtrip describes: version 1800, one named
  // entry of type 2, the imported records as its styles.
  const std::string bytes = readFile(table);
  ASSERT_GE(bytes.size(), 14u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]) | static_cast<uint8_t>(bytes[1]) << 8, 1800);
  EXPECT_EQ(static_cast<uint8_t>(bytes[2]) | static_cast<uint8_t>(bytes[3]) << 8, 1);
}

}  // namespace
}  // namespace cssfilter::test
