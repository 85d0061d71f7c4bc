// Calls on many threads at once: nothing but the read-only tables is shared
// between calls, so every import and export made while 15 other threads run
// their own must give exactly what the same call gives alone. Runs in the
// ThreadSanitizer build as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/utf16_text.h"

namespace cssfilter::fuzz {
namespace {

constexpr int kThreads = 16;

// Rounds per thread; CSSFILTER_TEST_ROUNDS sets another number (slow tools).
int rounds() {
  const char* value = std::getenv("CSSFILTER_TEST_ROUNDS");
  const int n = value ? std::atoi(value) : 0;
  return n > 0 ? n : 12;
}

std::vector<std::vector<uint8_t>> corpus(const std::string& name) {
  std::vector<std::vector<uint8_t>> out;
  for (const auto& path : test::fuzzCorpusFiles(name)) out.push_back(test::fileBytes(path));
  return out;
}

// The status of a call and the bytes it handed back.
struct Result {
  uint16_t status = 0xFFFF;
  std::vector<uint8_t> bytes;
  bool operator==(const Result&) const = default;
};

std::vector<uint8_t> takeBlock(HGLOBAL block) {
  std::vector<uint8_t> bytes(GlobalSize(block));
  const void* p = GlobalLock(block);
  if (p != nullptr && !bytes.empty()) std::memcpy(bytes.data(), p, bytes.size());
  GlobalUnlock(block);
  GlobalFree(block);
  return bytes;
}

Result importText(const std::string& text) {
  Result r;
  HGLOBAL block = nullptr;
  r.status = ZV_Import(0, 0, text.c_str(), &block, 0, 0);
  if (r.status == 0) r.bytes = takeBlock(block);
  return r;
}

Result exportToMemory(const std::vector<uint8_t>& table) {
  const InputBlock input(table.data(), table.size());
  Result r;
  HGLOBAL block = nullptr;
  DWORD length = 0;
  r.status = ZV_Export(input.get(), INVALID_HANDLE_VALUE, &block, nullptr, &length);
  if (r.status == 0) r.bytes = takeBlock(block);
  return r;
}

Result exportToFile(const std::vector<uint8_t>& table, const ScratchFile& file) {
  const InputBlock input(table.data(), table.size());
  EXPECT_TRUE(file.clear());
  Result r;
  DWORD length = 0;
  r.status = ZV_Export(input.get(), file.handle(), nullptr, nullptr, &length);
  r.bytes = file.contents();
  return r;
}

// The import's inputs: the seeds as ANSI and as UTF-16 of both byte orders,
// and one sheet large enough to move records in batches.
std::vector<std::string> importInputs() {
  std::vector<std::string> texts;
  for (const std::vector<uint8_t>& bytes : corpus("import")) {
    const std::string text(bytes.begin(), bytes.end());
    // Bytes that begin with a byte-order mark read as UTF-16, which ends at a
    // zero unit: with the string's own, three zero bytes end any text.
    texts.push_back(text + std::string(2, '\0'));
    for (bool bigEndian : {false, true}) texts.push_back(test::utf16Text(text, bigEndian));
  }
  std::string large;
  for (int i = 0; i < 150; ++i)
    large += "s" + std::to_string(i) + std::string(400, 'n') +
             " { color: red; border: 1pt solid blue; margin: 1pt 2pt; display: table-cell }\n";
  texts.push_back(large);
  return texts;
}

TEST(ConcurrencyTest, CallsOnSixteenThreadsGiveWhatEachGivesAlone) {
  const std::vector<std::string> texts = importInputs();
  const std::vector<std::vector<uint8_t>> tables = corpus("export");
  ASSERT_FALSE(texts.empty());
  ASSERT_FALSE(tables.empty());

  // Each call made alone first.
  std::vector<Result> imports;
  for (const std::string& t : texts) imports.push_back(importText(t));
  std::vector<Result> memoryExports;
  std::vector<Result> fileExports;
  {
    const ScratchFile file;
    ASSERT_TRUE(file.ok());
    for (const auto& t : tables) {
      memoryExports.push_back(exportToMemory(t));
      fileExports.push_back(exportToFile(t, file));
    }
  }
  ASSERT_TRUE(
      std::any_of(imports.begin(), imports.end(), [](const Result& r) { return r.status == 0; }));
  ASSERT_TRUE(std::any_of(memoryExports.begin(), memoryExports.end(),
                          [](const Result& r) { return r.status == 0; }));

  const int roundCount = rounds();
  std::atomic<long> calls{0};
  std::atomic<long> mismatches{0};
  std::mutex firstMutex;
  std::string first;
  const auto mismatch = [&](const std::string& what) {
    if (mismatches.fetch_add(1) == 0) {
      std::lock_guard<std::mutex> lock(firstMutex);
      first = what;
    }
  };

  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const ScratchFile file;
      start.arrive_and_wait();
      for (int round = 0; round < roundCount; ++round) {
        // Every thread walks the inputs from its own starting point, so that
        // different inputs meet at the same time.
        const std::size_t steps = std::max(texts.size(), tables.size());
        for (std::size_t step = 0; step < steps; ++step) {
          const std::size_t i = (step + static_cast<std::size_t>(t) * 7 + round) % texts.size();
          if (importText(texts[i]) != imports[i]) mismatch("import of input " + std::to_string(i));
          const std::size_t j = (step + static_cast<std::size_t>(t) * 5 + round) % tables.size();
          if ((t + step) % 2 == 0) {
            if (exportToMemory(tables[j]) != memoryExports[j])
              mismatch("memory export of table " + std::to_string(j));
          } else if (exportToFile(tables[j], file) != fileExports[j]) {
            mismatch("file export of table " + std::to_string(j));
          }
          calls.fetch_add(2, std::memory_order_relaxed);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(mismatches.load(), 0) << "first: " << first;
  EXPECT_GE(calls.load(), 2L * kThreads * roundCount);
}

}  // namespace
}  // namespace cssfilter::fuzz
