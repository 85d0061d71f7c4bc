// Throughput of the import, the parser alone and the export, on generated
// style sheets and style tables of 1 000, 8 000 and 64 000 rules or styles;
// the cost of one import of a 16-byte sheet; and the import and export of
// CJK text that the ANSI code page cannot hold.
// Run on one core, e.g. `taskset -c 0 ./cssfilter_bench`.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/corpus.h"
#include "export/exporter.h"
#include "import/importer.h"
#include "model/stylesheet.h"
#include "parser/parser.h"
#include "platform/win.h"

namespace cssfilter::bench {

namespace {

// Inputs are made once per size and kept for the whole run.
const std::string& sheetOf(std::size_t rules) {
  static std::map<std::size_t, std::string> sheets;
  auto found = sheets.find(rules);
  if (found == sheets.end()) found = sheets.emplace(rules, generateStylesheet(rules)).first;
  return found->second;
}

const std::vector<uint8_t>& tableOf(std::size_t styles) {
  static std::map<std::size_t, std::vector<uint8_t>> tables;
  auto found = tables.find(styles);
  if (found == tables.end()) found = tables.emplace(styles, generateStyleTable(styles)).first;
  return found->second;
}

void setRates(benchmark::State& state, double items, const char* itemName, int64_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters[itemName] = benchmark::Counter(items * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

// Imports `text` once per iteration; the record count of the last result.
uint32_t importEach(benchmark::State& state, const char* text) {
  uint32_t records = 0;
  for (auto _ : state) {
    HGLOBAL result = nullptr;
    const uint16_t status = ZV_Import(0, 0, text, &result, 0, 0);
    if (status != 0 || result == nullptr) {
      state.SkipWithError("import failed");
      break;
    }
    const auto* header = static_cast<const uint8_t*>(GlobalLock(result));
    records = readU32(header + 8);
    GlobalUnlock(result);
    GlobalFree(result);
  }
  return records;
}

void BM_Import(benchmark::State& state) {
  const std::string& text = sheetOf(static_cast<std::size_t>(state.range(0)));
  const uint32_t records = importEach(state, text.c_str());
  setRates(state, static_cast<double>(state.range(0)), "rules", static_cast<int64_t>(text.size()));
  state.counters["records"] = records;
  state.counters["css_bytes"] = static_cast<double>(text.size());
}

// The smallest useful sheet: what a call costs beyond reading the text.
void BM_ImportSmall(benchmark::State& state) {
  const char* const text = "p { color: red }";
  const uint32_t records = importEach(state, text);
  setRates(state, 1, "rules", static_cast<int64_t>(std::strlen(text)));
  state.counters["records"] = records;
}

// A UTF-16 sheet of state.range(0) CJK characters in the ANSI code page
// (1252 unless WINAPI_ACP says otherwise): every character is one the code
// page cannot hold. Bytes per second are bytes of UTF-16 input.
void BM_ImportCjk(benchmark::State& state) {
  const std::string text = generateCjkSheet(static_cast<std::size_t>(state.range(0)));
  const uint32_t records = importEach(state, text.data());
  setRates(state, static_cast<double>(state.range(0)), "chars", static_cast<int64_t>(text.size()));
  state.counters["records"] = records;
  state.counters["utf16_bytes"] = static_cast<double>(text.size());
}

void BM_Parse(benchmark::State& state) {
  const std::string& text = sheetOf(static_cast<std::size_t>(state.range(0)));
  std::size_t rules = 0;
  for (auto _ : state) {
    auto sheet = std::make_unique<Stylesheet>();
    if (parseStylesheet(text.c_str(), sheet.get()) != 0) {
      state.SkipWithError("parse failed");
      break;
    }
    rules = sheet->rules.size();
    benchmark::DoNotOptimize(sheet.get());
    // Freeing the sheet is the job's end, not reading: it is left out here
    // (the import benchmark counts it).
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
  setRates(state, static_cast<double>(state.range(0)), "rules", static_cast<int64_t>(text.size()));
  state.counters["parsed_rules"] = static_cast<double>(rules);
}

// Exports `table` into a memory block once per iteration; the CSS length.
DWORD exportEach(benchmark::State& state, const std::vector<uint8_t>& table) {
  HGLOBAL input = GlobalAlloc(GMEM_MOVEABLE, table.size());
  std::memcpy(GlobalLock(input), table.data(), table.size());
  GlobalUnlock(input);
  std::vector<uint8_t> options(CssExporter::kOptionsSize, 0);
  DWORD length = 0;
  for (auto _ : state) {
    HGLOBAL result = nullptr;
    const uint16_t status =
        ZV_Export(input, INVALID_HANDLE_VALUE, &result, options.data(), &length);
    if (status != 0 || result == nullptr) {
      state.SkipWithError("export failed");
      break;
    }
    GlobalFree(result);
  }
  GlobalFree(input);
  return length;
}

void BM_Export(benchmark::State& state) {
  const std::vector<uint8_t>& table = tableOf(static_cast<std::size_t>(state.range(0)));
  const DWORD length = exportEach(state, table);
  // Bytes per second here are bytes of CSS written.
  setRates(state, static_cast<double>(state.range(0)), "styles", static_cast<int64_t>(length));
  state.counters["css_bytes"] = static_cast<double>(length);
}

// 64 styles whose names are state.range(0) CJK units each, in the ANSI code
// page. Bytes per second are bytes of the style table read.
void BM_ExportCjk(benchmark::State& state) {
  const std::vector<uint8_t> table =
      generateCjkStyleTable(64, static_cast<std::size_t>(state.range(0)));
  const DWORD length = exportEach(state, table);
  setRates(state, 64, "styles", static_cast<int64_t>(table.size()));
  state.counters["table_bytes"] = static_cast<double>(table.size());
  state.counters["css_bytes"] = static_cast<double>(length);
}

}  // namespace

BENCHMARK(BM_Parse)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSmall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ImportCjk)
    ->Arg(5000)
    ->Arg(40000)
    ->Arg(100000)
    ->Arg(800000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCjk)->Arg(500)->Arg(4000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace cssfilter::bench

BENCHMARK_MAIN();
