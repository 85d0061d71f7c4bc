// Concurrent imports through the real cssfilter.dll: a generated style sheet
// of about 281 KB (bench/corpus.cpp) is imported 48 times on one thread, then
// 3 times on each of 16 threads started together, and the wall times of both
// are printed with their ratio. The 16 threads should take no more wall time
// than the one thread. Three rounds; the last line gives the medians.
//
// Not a test (it times things): the Windows build builds it beside the tests,
// and it is run by hand from the build folder, which holds the DLL:
//   scripts/windows.sh build-win32
//   cd build-win32 && WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all wine concurrency_bench.exe
// Exits 1 if an import fails.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/corpus.h"
#include "tests/windows/filter_dll.h"

namespace {

using cssfilter::test::findExport;
using cssfilter::test::recordsAndFree;

constexpr std::size_t kRules = 1350;  // about 281 KB of CSS
constexpr int kImports = 48;
constexpr int kThreads = 16;
constexpr int kImportsPerThread = kImports / kThreads;
constexpr int kRounds = 3;

struct Job {
  CssFilterImportFunction import;
  const std::string* sheet;
  int64_t records;  // what every import must give
};

bool importOnce(const Job& job) {
  HGLOBAL result = nullptr;
  const uint16_t status = job.import(0, 0, job.sheet->c_str(), &result, 0, 0);
  return status == 0 && result && recordsAndFree(result) == job.records;
}

double millisecondsSince(LARGE_INTEGER start) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

// Wall time of all imports on the calling thread; negative if one failed.
double timeOneThread(const Job& job) {
  const LARGE_INTEGER start = now();
  for (int i = 0; i < kImports; ++i) {
    if (!importOnce(job)) return -1;
  }
  return millisecondsSince(start);
}

struct ThreadWork {
  const Job* job;
  HANDLE go;
  bool ok;
};

DWORD WINAPI importOnThread(void* parameter) {
  auto* work = static_cast<ThreadWork*>(parameter);
  WaitForSingleObject(work->go, INFINITE);
  work->ok = true;
  for (int i = 0; i < kImportsPerThread && work->ok; ++i) work->ok = importOnce(*work->job);
  return 0;
}

// Wall time from the start signal until the last thread ended; thread
// creation is not counted. Negative if an import failed.
double timeThreads(const Job& job) {
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::array<ThreadWork, kThreads> work;
  std::array<HANDLE, kThreads> threads;
  for (int i = 0; i < kThreads; ++i) {
    work[i] = ThreadWork{&job, go, false};
    threads[i] = CreateThread(nullptr, 0, importOnThread, &work[i], 0, nullptr);
    if (!threads[i]) return -1;
  }
  const LARGE_INTEGER start = now();
  SetEvent(go);
  WaitForMultipleObjects(kThreads, threads.data(), TRUE, INFINITE);
  const double elapsed = millisecondsSince(start);
  for (HANDLE thread : threads) CloseHandle(thread);
  CloseHandle(go);
  const bool ok = std::all_of(work.begin(), work.end(), [](const ThreadWork& w) { return w.ok; });
  return ok ? elapsed : -1;
}

double median(std::array<double, kRounds> values) {
  std::sort(values.begin(), values.end());
  return values[kRounds / 2];
}

}  // namespace

int main() {
  HMODULE module = LoadLibraryA("cssfilter.dll");
  if (!module) {
    std::printf("LoadLibraryA(\"cssfilter.dll\") failed, error %lu\n", GetLastError());
    return 1;
  }
  auto import = findExport<CssFilterImportFunction>(module, "ZV_Import");
  if (!import) return 1;

  const std::string sheet = cssfilter::bench::generateStylesheet(kRules);
  Job job{import, &sheet, -1};
  HGLOBAL first = nullptr;
  if (import(0, 0, sheet.c_str(), &first, 0, 0) != 0 || !first ||
      (job.records = recordsAndFree(first)) < 0) {
    std::printf("the import of the generated sheet failed\n");
    return 1;
  }
  std::printf("sheet: %zu bytes, %zu rules, %lld records per import\n", sheet.size(), kRules,
              static_cast<long long>(job.records));

  std::array<double, kRounds> single{}, threaded{};
  for (int round = 0; round < kRounds; ++round) {
    single[round] = timeOneThread(job);
    threaded[round] = timeThreads(job);
    if (single[round] < 0 || threaded[round] < 0) {
      std::printf("an import failed\n");
      return 1;
    }
    std::printf(
        "round %d: 1 thread x %d imports: %.0f ms; %d threads x %d imports: %.0f ms; ratio %.2f\n",
        round + 1, kImports, single[round], kThreads, kImportsPerThread, threaded[round],
        threaded[round] / single[round]);
  }
  std::printf("median: 1 thread x %d: %.0f ms; %d threads x %d: %.0f ms; ratio %.2f\n", kImports,
              median(single), kThreads, kImportsPerThread, median(threaded),
              median(threaded) / median(single));
  FreeLibrary(module);
  return 0;
}
