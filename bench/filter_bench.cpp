// Throughput of the import, the parser alone and the export, on generated
// style sheets and style tables of 1 000, 8 000 and 64 000 rules or styles.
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
  state.counters[itemName] =
      benchmark::Counter(items * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Import(benchmark::State& state) {
  const std::string& text = sheetOf(static_cast<std::size_t>(state.range(0)));
  uint32_t records = 0;
  for (auto _ : state) {
    HGLOBAL result = nullptr;
    const uint16_t status = ZV_Import(0, 0, text.c_str(), &result, 0, 0);
    if (status != 0 || result == nullptr) {
      state.SkipWithError("import failed");
      break;
    }
    const auto* header = static_cast<const uint8_t*>(GlobalLock(result));
    records = readU32(header + 8);
    GlobalUnlock(result);
    GlobalFree(result);
  }
  setRates(state, static_cast<double>(state.range(0)), "rules", static_cast<int64_t>(text.size()));
  state.counters["records"] = records;
  state.counters["css_bytes"] = static_cast<double>(text.size());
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

void BM_Export(benchmark::State& state) {
  const std::vector<uint8_t>& table = tableOf(static_cast<std::size_t>(state.range(0)));
  HGLOBAL input = GlobalAlloc(GMEM_MOVEABLE, table.size());
  std::memcpy(GlobalLock(input), table.data(), table.size());
  GlobalUnlock(input);
  std::vector<uint8_t> options(CssExporter::kOptionsSize, 0);
  DWORD length = 0;
  for (auto _ : state) {
    HGLOBAL result = nullptr;
    const uint16_t status = ZV_Export(input, INVALID_HANDLE_VALUE, &result, options.data(), &length);
    if (status != 0 || result == nullptr) {
      state.SkipWithError("export failed");
      break;
    }
    GlobalFree(result);
  }
  GlobalFree(input);
  // Bytes per second here are bytes of CSS written.
  setRates(state, static_cast<double>(state.range(0)), "styles", static_cast<int64_t>(length));
  state.counters["css_bytes"] = static_cast<double>(length);
}

}  // namespace

BENCHMARK(BM_Parse)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Arg(1000)->Arg(8000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace cssfilter::bench

BENCHMARK_MAIN();
