// The dumper of scripts/compare-results.sh.
//
//   compare_dump inputs SOURCE_DIR INPUT_DIR
//     writes the inputs of a comparison: generated style sheets and style
//     tables, every .css file of the examples and the tests, the sheets of the
//     parser's fixture cases and the fuzz corpora;
//   compare_dump run BUILD_DIR INPUT_DIR OUTPUT_DIR
//     loads the libwinapi.so and libcssfilter.so of one build at run time and
//     writes, one file per call, what each call hands back: the status, whether
//     it stored a handle, the length it wrote and the block's or file's bytes.
//
// Two builds' output folders are then compared file by file. Only the three
// exports and the layer's Global* functions are used, so that the dumper
// built from this tree runs against the libraries of older revisions.
#include <dlfcn.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/corpus.h"
#include "host/filter_library.h"
#include "host/lib/result_decoder.h"
#include "host/lib/style_table_builder.h"
#include "tests/compare/layer_functions.h"
#include "tests/parser/fixture_cases.h"
#include "tests/support/scratch_file.h"
#include "tests/support/utf16_text.h"

namespace cssfilter::compare {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char kUsage[] =
    "usage: compare_dump inputs SOURCE_DIR INPUT_DIR\n"
    "       compare_dump run BUILD_DIR INPUT_DIR OUTPUT_DIR\n";

// Rules of the generated sheets and styles of the generated tables.
constexpr std::size_t kGeneratedSizes[] = {40, 100, 300, 1000, 3000, 8000, 20000, 64000};

// What a call found in an output before it ran, to see whether it wrote it.
const HGLOBAL kUntouchedHandle = reinterpret_cast<HGLOBAL>(uintptr_t{0x5EED0});
constexpr DWORD kUntouchedLength = 0xDEADBEEF;

Bytes readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes `head`, then `body`.
void writeFile(const fs::path& path, const std::string& head, const Bytes& body = {}) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The regular files under `dir` (none when it does not exist), relative to
// it and sorted, so that every run calls the filter in the same order.
std::vector<fs::path> filesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(dir));
  std::sort(files.begin(), files.end());
  return files;
}

// ---- inputs

void copyFiles(const fs::path& from, const fs::path& to, const std::string& extension = "") {
  for (const fs::path& rel : filesUnder(from))
    if (extension.empty() || rel.extension() == extension)
      writeFile(to / rel, "", readFile(from / rel));
}

// `n` in decimal with leading zeros to `width` digits, so that names sort by number.
std::string zeroPadded(std::size_t n, std::size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

void writeInputs(const fs::path& source, const fs::path& out) {
  const fs::path import = out / "import";
  const fs::path exportDir = out / "export";
  for (std::size_t n : kGeneratedSizes) {
    const std::string size = zeroPadded(n, 5);
    writeFile(import / "generated" / ("sheet-" + size + ".css"), bench::generateStylesheet(n));
    writeFile(exportDir / "generated" / ("table-" + size + ".bin"), "",
              bench::generateStyleTable(n));
  }
  for (const char* dir : {"examples", "tests"}) copyFiles(source / dir, import / dir, ".css");
  copyFiles(source / "fuzz/corpus/import", import / "fuzz/corpus/import");
  copyFiles(source / "fuzz/corpus/export", exportDir / "fuzz/corpus/export");
  const std::vector<testing::FixtureCase> cases =
      testing::loadFixtureCases((source / "tests/parser/fixtures/stylesheets.txt").string());
  for (std::size_t i = 0; i < cases.size(); ++i)
    writeFile(import / "tests/parser/fixtures" / ("stylesheets-" + zeroPadded(i + 1, 3) + ".css"),
              cases[i].css);
}

// ---- runs

// An import text as the host hands it over: ANSI bytes, or the same bytes
// widened to UTF-16 of either byte order behind a byte-order mark; always
// followed by a zero unit.
enum class Encoding { Ansi, Utf16Le, Utf16Be };

std::string encodedText(const Bytes& bytes, Encoding encoding) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (encoding == Encoding::Ansi) return std::string(text) + std::string(2, '\0');
  return test::utf16Text(text, encoding == Encoding::Utf16Be);
}

std::string handleState(HGLOBAL handle) {
  if (handle == kUntouchedHandle) return "untouched";
  return handle == nullptr ? "null" : "block";
}

std::string lengthState(DWORD length) {
  return length == kUntouchedLength ? "untouched" : std::to_string(length);
}

// The bytes of a handed-out block, which is then freed.
Bytes takeBlock(HGLOBAL handle) {
  if (handle == kUntouchedHandle || handle == nullptr) return {};
  host::GlobalBlock block(handle);
  return block.bytes();
}

class Dumper {
 public:
  Dumper(const fs::path& build, const fs::path& out)
      : layer_(loadLayerFunctions((build / "libwinapi.so").string())),
        filter_((build / "libcssfilter.so").string()),
        out_(out),
        scratch_(out.string()) {
    if (!scratch_.ok()) throw std::runtime_error("cannot create a file in " + out.string());
    // The filter must use the layer loaded above, whose blocks this program reads.
    void* filterHandle = dlopen(filter_.path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    const bool shared = filterHandle != nullptr &&
                        dlsym(filterHandle, "GlobalAlloc") == dlsym(layer_, "GlobalAlloc");
    if (filterHandle != nullptr) dlclose(filterHandle);
    if (!shared)
      throw std::runtime_error(filter_.path() + " does not use " +
                               (build / "libwinapi.so").string());
  }

  void info() {
    uint8_t record[CSSFILTER_INFO_SIZE] = {};
    writeU32(record, CSSFILTER_INFO_SIZE);  // the size field leads the record
    filter_.getFilterInfo()(record);
    writeFile(out_ / "info", "", Bytes(std::begin(record), std::end(record)));
  }

  // Imports the file in each encoding, then exports a style table of each
  // successful result's records.
  void importFile(const fs::path& input, const fs::path& rel) {
    const Bytes bytes = readFile(input);
    const std::pair<Encoding, const char*> encodings[] = {{Encoding::Ansi, ".ansi"},
                                                          {Encoding::Utf16Le, ".utf16le"},
                                                          {Encoding::Utf16Be, ".utf16be"}};
    for (const auto& [encoding, suffix] : encodings) {
      const std::string text = encodedText(bytes, encoding);
      HGLOBAL handle = kUntouchedHandle;
      const uint16_t status = filter_.zvImport()(0, 0, text.data(), &handle, 0, 0);
      const std::string state = handleState(handle);
      const Bytes block = takeBlock(handle);
      writeFile(out_ / "import" / (rel.string() + suffix),
                "status " + std::to_string(status) + "\nhandle " + state + "\nblock " +
                    std::to_string(block.size()) + "\n",
                block);
      ++imports_;
      if (status == 0 && !block.empty())
        exportImported(block, "roundtrip" / fs::path(rel.string() + suffix));
    }
  }

  void exportFile(const fs::path& input, const fs::path& rel) {
    exportTable(readFile(input), "export" / rel);
  }

  long imports() const { return imports_; }
  long exports() const { return exports_; }

 private:
  void exportImported(const Bytes& result, const fs::path& rel) {
    host::DecodedResult decoded;
    std::string error;
    if (!host::decodeResult(result.data(), result.size(), decoded, error)) {
      writeFile(out_ / (rel.string() + ".skipped"), "undecodable: " + error + "\n");
      return;
    }
    Bytes table;
    try {
      table = host::styleTableOf(decoded);
    } catch (const std::length_error&) {
      writeFile(out_ / (rel.string() + ".skipped"),
                std::to_string(decoded.records.size()) + " records\n");
      return;
    }
    exportTable(table, rel);
  }

  // The export in memory mode and in file mode.
  void exportTable(const Bytes& table, const fs::path& rel) {
    const host::GlobalBlock input = host::GlobalBlock::fromBytes(table);
    std::vector<uint8_t> options(CSSFILTER_EXPORT_OPTIONS_SIZE, 0);
    {
      HGLOBAL handle = kUntouchedHandle;
      DWORD length = kUntouchedLength;
      const uint16_t status =
          filter_.zvExport()(input.get(), INVALID_HANDLE_VALUE, &handle, options.data(), &length);
      const std::string state = handleState(handle);
      const Bytes block = takeBlock(handle);
      writeFile(out_ / (rel.string() + ".memory"),
                "status " + std::to_string(status) + "\nhandle " + state + "\nlength " +
                    lengthState(length) + "\nblock " + std::to_string(block.size()) + "\n",
                block);
    }
    {
      if (!scratch_.clear()) throw std::runtime_error("cannot empty the scratch file");
      DWORD length = kUntouchedLength;
      const uint16_t status =
          filter_.zvExport()(input.get(), scratch_.handle(), nullptr, options.data(), &length);
      const Bytes file = scratch_.contents();
      writeFile(out_ / (rel.string() + ".file"),
                "status " + std::to_string(status) + "\nlength " + lengthState(length) + "\nfile " +
                    std::to_string(file.size()) + "\n",
                file);
    }
    exports_ += 2;
  }

  void* layer_;
  host::FilterLibrary filter_;
  fs::path out_;
  test::ScratchFile scratch_;  // emptied before each call
  long imports_ = 0;
  long exports_ = 0;
};

void runBuild(const fs::path& build, const fs::path& inputs, const fs::path& out) {
  fs::create_directories(out);
  Dumper dumper(fs::absolute(build), out);
  dumper.info();
  const std::vector<fs::path> importInputs = filesUnder(inputs / "import");
  const std::vector<fs::path> exportInputs = filesUnder(inputs / "export");
  for (const fs::path& rel : importInputs) dumper.importFile(inputs / "import" / rel, rel);
  for (const fs::path& rel : exportInputs) dumper.exportFile(inputs / "export" / rel, rel);
  std::cout << importInputs.size() << " import inputs, " << exportInputs.size()
            << " export inputs: " << dumper.imports() << " imports, " << dumper.exports()
            << " exports\n";
}

int run(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "inputs" && argc == 4) {
    writeInputs(argv[2], argv[3]);
    return 0;
  }
  if (command == "run" && argc == 5) {
    runBuild(argv[2], argv[3], argv[4]);
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}

}  // namespace
}  // namespace cssfilter::compare

int main(int argc, char** argv) {
  try {
    return cssfilter::compare::run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "compare_dump: " << e.what() << "\n";
    return 1;
  }
}
