// cssfilter-host: a stand-in for the word-processing host. It loads the
// filter library at run time, calls its exports as a host does and shows
// what a host would receive.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/filter_library.h"
#include "host/lib/result_decoder.h"
#include "host/lib/style_table_builder.h"
#include "host/output_file.h"
#include "host/result_listing.h"

namespace cssfilter::host {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: cssfilter-host [--library PATH] COMMAND ...\n"
    "  info                              the filter description, field by field\n"
    "  import FILE.css [--json]          import the file and list the result block\n"
    "  export TABLE.bin [-o OUT.css]     export a style table block (to OUT.css, else to\n"
    "                                    standard output)\n"
    "  roundtrip FILE.css [--table OUT.bin]\n"
    "                                    import, wrap the records into a style table,\n"
    "                                    export it and print the CSS\n"
    "  --library PATH                    the filter library (default: libcssfilter.so\n"
    "                                    beside this program)\n";

const char kExitStatus[] = "Exit status: 0 success, 1 failure, 2 wrong usage.\n";

const char kDetails[] =
    "\n"
    "Input: FILE.css goes to the filter byte for byte. It is read as text of the ANSI\n"
    "code page (1252, or the code page number in the environment variable WINAPI_ACP,\n"
    "e.g. WINAPI_ACP=65001 for UTF-8), or as UTF-16 of either byte order when it starts\n"
    "with a byte-order mark (FF FE or FE FF). The text ends at its first zero byte\n"
    "(zero unit for UTF-16).\n"
    "Output: export and roundtrip print CSS text with CR LF line ends, in the same code\n"
    "page.\n"
    "import --json prints one object, names in UTF-8:\n"
    "  {\"header\": {\"totalSize\", \"recordsOffset\", \"recordCount\"},\n"
    "   \"records\": [{\"index\", \"offset\", \"name\", \"recordSize\", \"nameSize\",\n"
    "     \"styleKind\", \"styleKindName\", \"charFlags\", \"paraFlags\",\n"
    "     \"fields\": {FIELD: {...}} (the fields that the flags mark as set),\n"
    "     \"attributes\": [{\"offset\", \"id\", \"idName\", \"kind\", \"kindName\", \"value\",\n"
    "       \"payloadType\", and by kind \"valueName\", \"unit\" and \"measure\", \"byte\"\n"
    "       or \"tableBlock\"}]}]}\n"
    "\n";

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> library;
  std::optional<std::string> output;  // -o
  std::optional<std::string> table;   // --table
  bool json = false;
  bool help = false;
};

Options parseOptions(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* name) {
      if (i + 1 >= argc) throw UsageError(std::string(name) + " needs a value");
      return std::string(argv[++i]);
    };
    if (arg == "--library")
      o.library = value("--library");
    else if (arg == "-o")
      o.output = value("-o");
    else if (arg == "--table")
      o.table = value("--table");
    else if (arg == "--json")
      o.json = true;
    else if (arg == "-h" || arg == "--help")
      o.help = true;
    else if (arg.size() > 1 && arg[0] == '-')
      throw UsageError("unknown option " + arg);
    else
      positional.push_back(arg);
  }
  if (o.help) return o;
  if (positional.empty()) throw UsageError("no command given");
  o.command = positional.front();
  o.operands.assign(positional.begin() + 1, positional.end());

  const bool known = o.command == "info" || o.command == "import" || o.command == "export" ||
                     o.command == "roundtrip";
  if (!known) throw UsageError("unknown command " + o.command);
  const std::size_t wanted = o.command == "info" ? 0 : 1;
  if (o.operands.size() != wanted)
    throw UsageError(o.command + (wanted ? " takes one file" : " takes no file"));
  if (o.json && o.command != "import") throw UsageError("--json goes with import");
  if (o.output && o.command != "export") throw UsageError("-o goes with export");
  if (o.table && o.command != "roundtrip") throw UsageError("--table goes with roundtrip");
  return o;
}

// The file's bytes as they are, followed by zero bytes that end ANSI text and
// UTF-16 text alike: a whole zero unit at an even offset, also after a file
// of odd length.
std::vector<char> readText(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  std::vector<char> text(bytes.begin(), bytes.end());
  text.resize(text.size() + (text.size() % 2 == 0 ? 2 : 3), '\0');
  return text;
}

// Copies the bytes of a block (which the caller keeps).
std::vector<uint8_t> blockBytes(const GlobalBlock& block) {
  try {
    return block.bytes();
  } catch (const std::exception&) {
    throw HostError("the filter's block cannot be locked");
  }
}

DecodedResult importFile(const FilterLibrary& filter, const std::string& path) {
  const std::vector<char> text = readText(path);
  GlobalBlock result;
  const uint16_t status = filter.zvImport()(0, 0, text.data(), result.out(), 0, 0);
  if (status != 0)
    throw HostError("import of " + path + ": " + statusMessage(FilterCall::Import, status));
  if (!result.get()) throw HostError("import of " + path + ": the filter returned no block");
  const std::vector<uint8_t> bytes = blockBytes(result);
  DecodedResult decoded;
  std::string error;
  if (!decodeResult(bytes.data(), bytes.size(), decoded, error))
    throw HostError("import of " + path + ": the result block is malformed: " + error);
  return decoded;
}

// The style's name in the ANSI code page, as the export converts it.
std::string ansiName(const std::u16string& name) {
  const int units = static_cast<int>(name.size());
  const int size =
      units ? WideCharToMultiByte(CP_ACP, 0, name.data(), units, nullptr, 0, nullptr, nullptr) : 0;
  if (size <= 0) return {};
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, name.data(), units, ansi.data(), size, nullptr, nullptr);
  return ansi;
}

// The first style that the export converts whose name holds one of
// # { } / @ \, which a selector cannot hold, with that character in `found`;
// null when there is none.
const DecodedRecord* unusableName(const DecodedResult& result, char& found) {
  for (const DecodedRecord& record : result.records) {
    const uint16_t kind = record.fixed().styleKind();
    if (kind != StyleKind::Paragraph && kind != StyleKind::Character) continue;
    const std::string ansi = ansiName(record.name);
    const std::size_t at = ansi.find_first_of("#{}/@\\");
    if (at != std::string::npos) {
      found = ansi[at];
      return &record;
    }
  }
  return nullptr;
}

// The message of a failed export. With the records that the table was built
// of, status 11 names the style whose name cannot become a selector.
std::string exportFailure(uint16_t status, const DecodedResult* source) {
  char found = 0;
  const DecodedRecord* record = status == CSSFILTER_STATUS_INVALID_STYLE_NAME && source
                                    ? unusableName(*source, found)
                                    : nullptr;
  if (!record) return "export: " + statusMessage(FilterCall::Export, status);
  return "export: status " + std::to_string(status) + " (" + statusName(status) +
         "): the style name \"" + toUtf8(record->name) + "\" of record " +
         std::to_string(record - source->records.data() + 1) + " holds '" + found +
         "'; a name that holds any of # { } / @ \\ cannot become a CSS selector";
}

// Memory mode: the export hands back a block with the text and its length.
// `source` is the import result that the table was built of, when it was.
std::string exportToMemory(const FilterLibrary& filter, const GlobalBlock& table,
                           const DecodedResult* source = nullptr) {
  std::vector<uint8_t> options(CSSFILTER_EXPORT_OPTIONS_SIZE, 0);
  GlobalBlock output;
  DWORD length = 0;
  const uint16_t status =
      filter.zvExport()(table.get(), INVALID_HANDLE_VALUE, output.out(), options.data(), &length);
  if (status != CSSFILTER_STATUS_OK) throw HostError(exportFailure(status, source));
  if (!output.get()) throw HostError("export: the filter returned no block");
  const std::vector<uint8_t> bytes = blockBytes(output);
  if (length > bytes.size())
    throw HostError("export: the filter's length " + std::to_string(length) +
                    " runs past its block of " + std::to_string(bytes.size()) + " bytes");
  return std::string(bytes.begin(), bytes.begin() + length);
}

// File mode: the export writes into an open file; the file replaces `path`
// only when the export succeeded.
void exportToFile(const FilterLibrary& filter, const GlobalBlock& table, const std::string& path) {
  std::vector<uint8_t> options(CSSFILTER_EXPORT_OPTIONS_SIZE, 0);
  OutputFile file(path);
  DWORD length = 0;
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(file.descriptor()));
  const uint16_t status = filter.zvExport()(table.get(), handle, nullptr, options.data(), &length);
  if (status != 0)
    throw HostError("export to " + path + ": " + statusMessage(FilterCall::Export, status));
  file.commit();
}

void writeStdout(const std::string& text) {
  std::cout << text;
  std::cout.flush();
  if (!std::cout) throw HostError("cannot write standard output");
}

GlobalBlock blockOf(const std::vector<uint8_t>& bytes) {
  try {
    return GlobalBlock::fromBytes(bytes);
  } catch (const std::exception&) {
    throw HostError("cannot allocate a block of " + std::to_string(bytes.size()) + " bytes");
  }
}

int runInfo(const FilterLibrary& filter) {
  uint8_t record[CSSFILTER_INFO_SIZE] = {};
  writeU32(record, CSSFILTER_INFO_SIZE);  // the size field leads the record
  filter.getFilterInfo()(record);
  const uint32_t copied = readU32(record);
  writeStdout(filterInfoText(record, copied < sizeof record ? copied : sizeof record));
  return 0;
}

int runImport(const FilterLibrary& filter, const Options& o) {
  const DecodedResult result = importFile(filter, o.operands[0]);
  if (o.json)
    writeStdout(resultJson(result).dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
  else
    writeStdout(resultText(result));
  return 0;
}

int runExport(const FilterLibrary& filter, const Options& o) {
  const GlobalBlock table = blockOf(readWholeFile(o.operands[0]));
  if (o.output)
    exportToFile(filter, table, *o.output);
  else
    writeStdout(exportToMemory(filter, table));
  return 0;
}

int runRoundtrip(const FilterLibrary& filter, const Options& o) {
  const DecodedResult result = importFile(filter, o.operands[0]);
  // More records than a table holds raise std::length_error, which main
  // reports as it reports a HostError.
  const std::vector<uint8_t> table = styleTableOf(result);
  // Saved before the export, so that a failing export can be retried alone.
  if (o.table) writeWholeFile(*o.table, table);
  writeStdout(exportToMemory(filter, blockOf(table), &result));
  return 0;
}

int run(int argc, char** argv) {
  const Options o = parseOptions(argc, argv);
  if (o.help) {
    writeStdout(std::string(kUsage) + kDetails + kExitStatus);
    return 0;
  }
  const FilterLibrary filter(o.library ? *o.library : defaultLibraryPath());
  if (o.command == "info") return runInfo(filter);
  if (o.command == "import") return runImport(filter, o);
  if (o.command == "export") return runExport(filter, o);
  return runRoundtrip(filter, o);
}

}  // namespace
}  // namespace cssfilter::host

int main(int argc, char** argv) {
  using namespace cssfilter::host;
  try {
    return run(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "cssfilter-host: " << e.what() << "\n" << kUsage << kExitStatus;
    return kExitUsage;
  } catch (const std::exception& e) {
    std::cerr << "cssfilter-host: " << e.what() << "\n";
    return kExitFailure;
  }
}
