// How the stand-in host reports failures: a message on standard error that
// names the status or the cause, a non-zero exit, and no output file left
// half-written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/host_runner.h"
#include "tests/support/style_table_builder.h"

namespace cssfilter::test {
namespace {

// In the table below, exitCode is 1 when a command ran and failed, and 2 when the command line
// itself is rejected. The message is a fragment that may stand anywhere in standard error.
struct FailureCase {
  const char* what;
  std::vector<std::string> args;  // "DIR/" stands for the test's folder
  int exitCode;
  const char* message;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own folder holding
// just the files written in SetUp, and may add files without disturbing another test.
class HostFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_.file("html.css"), std::string("<html><body><p>Not CSS</p></body></html>"));
    writeFile(dir_.file("comments.css"), std::string("/* nothing but a comment */"));
    // A file of no bytes gives status 1, whereas a file holding only a comment gives status 9, so
    // both inputs are kept.
    writeFile(dir_.file("empty.css"), std::string());
    // An at-rule block ends at its first closing brace: the style is "} h1".
    writeFile(dir_.file("media.css"),
              std::string("@media print { p { color: red } } h1 { color: blue }"));
    // The bytes 08 07 read as 0x0708 = 1800 in little-endian order, a version the filter accepts,
    // so the table is refused for its length and not for its version.
    writeFile(dir_.file("short.bin"), std::string("\x08\x07", 2));
    // 1801 is one above the maxVersion of 1800 that the info command prints; the style name is a
    // valid one, so the version is the sole cause of failure.
    writeFile(dir_.file("newer.bin"),
              StyleTableBuilder().version(1801).style(StyleSpec::paragraph(u"p")).build().bytes);
    // The version is an accepted one here, so that the export gets as far as the style name.
    writeFile(dir_.file("badname.bin"),
              StyleTableBuilder().version(1800).style(StyleSpec::paragraph(u"a{b")).build().bytes);
  }

  // The arguments are taken by value, which leaves the case table untouched. The prefix is four
  // characters long: "DIR/short.bin" becomes the folder's path plus "/short.bin", and "DIR/" alone
  // becomes the folder itself. Arguments such as "x.css" pass through unchanged.
  std::vector<std::string> resolve(std::vector<std::string> args) const {
    for (std::string& a : args) {
      if (a.rfind("DIR/", 0) == 0) a = dir_.file(a.substr(4));
    }
    return args;
  }

  TempDir dir_;
};

TEST_F(HostFailures, ReportsTheCauseAndExitsNonZero) {
  // The last two cases name newer.bin, which would give exit code 1 if it were exported; the
  // expected 2 shows that the options are checked first.
  const FailureCase cases[] = {
      {"missing file", {"import", "DIR/missing.css"}, 1, "cannot read "},
      {"folder as input", {"import", "DIR/"}, 1, "cannot read "},
      {"an HTML document",
       {"import", "DIR/html.css"},
       1,
       "status 9 (Failed): the text is not a style sheet"},
      {"comments only",
       {"roundtrip", "DIR/comments.css"},
       1,
       "status 9 (Failed): the text is not a style sheet"},
      {"empty text", {"import", "DIR/empty.css"}, 1, "status 1 (BadInput): "},
      {"table too short",
       {"export", "DIR/short.bin"},
       1,
       "status 1 (BadInput): the style table block is missing or malformed"},
      {"missing table", {"export", "DIR/missing.bin"}, 1, "cannot read "},
      {"table too new", {"export", "DIR/newer.bin"}, 1, "status 10 (VersionTooNew): "},
      {"style name with a brace",
       {"export", "DIR/badname.bin"},
       1,
       "status 11 (InvalidStyleName): "},
      {"round trip of a name that cannot be a selector",
       {"roundtrip", "DIR/media.css"},
       1,
       "status 11 (InvalidStyleName): the style name \"} h1\" of record 1 holds '}'"},
      {"no command", {}, 2, "no command given"},
      {"unknown command", {"convert", "x.css"}, 2, "unknown command convert"},
      {"two files", {"import", "a.css", "b.css"}, 2, "import takes one file"},
      {"option of another command",
       {"export", "DIR/newer.bin", "--json"},
       2,
       "--json goes with import"},
      {"option without value", {"export", "DIR/newer.bin", "-o"}, 2, "-o needs a value"},
  };
  for (const FailureCase& c : cases) {
    // The checks below are shared by all cases, so a failure needs this text to tell which case it
    // belongs to.
    SCOPED_TRACE(c.what);
    const HostRun run = runHost(resolve(c.args));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    // With a start position of 0, rfind gives 0 only if the text begins with the prefix.
    EXPECT_EQ(run.err.rfind("cssfilter-host: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A failing command must print nothing on standard output, so a caller who redirects it never
    // takes part of a result for a whole one.
    EXPECT_EQ(run.out, "");
  }
}

// A failed export in file mode leaves no file (and no temporary one); an
// existing file of that name keeps its content. Status 11 comes after the
// export has truncated its file, status 10 before.
TEST_F(HostFailures, FailedExportLeavesNoPartialFile) {
  for (const char* table : {"newer.bin", "badname.bin"}) {
    SCOPED_TRACE(table);
    // The listing is sorted, so two of them compare directly, and a leftover temporary file shows
    // up whatever its name is.
    const std::vector<std::string> before = dir_.entries();
    const HostRun fresh = runHost({"export", dir_.file(table), "-o", dir_.file("out.css")});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_EQ(dir_.entries(), before);

    // This file is written only after the first comparison, because the earlier listing does not
    // contain it.
    writeFile(dir_.file("kept.css"), std::string("p {\r\n}\r\n"));
    const HostRun existing = runHost({"export", dir_.file(table), "-o", dir_.file("kept.css")});
    EXPECT_EQ(existing.exitCode, 1);
    EXPECT_EQ(readFile(dir_.file("kept.css")), "p {\r\n}\r\n");
    // Removing the file brings the folder back to the earlier listing, for the check below and for
    // the next table.
    std::remove(dir_.file("kept.css").c_str());
    EXPECT_EQ(dir_.entries(), before);
  }
}

// The style sheet is a good one, so only the table's path can fail; the round trip's text must
// then not be printed either.
TEST_F(HostFailures, OutputInAMissingFolderIsReported) {
  const HostRun run =
      runHost({"roundtrip", examplePath("lists.css"), "--table", dir_.file("no/such/t.bin")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot create " + dir_.file("no/such/t.bin")), std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

// This library does load but lacks the filter's functions, so the failure comes from the lookup of
// ZV_Import, not from loading.
TEST(HostLibrary, LibraryWithoutTheExportsIsReported) {
  const HostRun run = runHost({"--library", CSSFILTER_WINAPI_LIBRARY, "info"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(std::string(CSSFILTER_WINAPI_LIBRARY) +
                         " is not a style-sheet filter: it has no export named ZV_Import"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

// One path does not exist and the other holds plain text; both must fail at loading, with the path
// in the message. The option stands after the command here and before it in the previous test.
TEST(HostLibrary, LibraryThatDoesNotLoadIsReported) {
  TempDir dir;
  writeFile(dir.file("libbroken.so"), std::string("not a shared library"));
  for (const std::string& path : {dir.file("libmissing.so"), dir.file("libbroken.so")}) {
    const HostRun run = runHost({"import", examplePath("report.css"), "--library", path});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot load the filter " + path + ": "), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace cssfilter::test
