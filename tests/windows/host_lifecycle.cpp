// A host's use of cssfilter.dll over its lifetime, one case per run:
//   host_lifecycle unload   the DLL is unloaded while a thread that called it
//                           still lives; that thread must still end, and the
//                           DLL loads and serves a call again afterwards
//   host_lifecycle cycles   the DLL is loaded, called and unloaded again and
//                           again on one thread
// Each case has a process of its own, as what a call leaves behind (a
// registration at thread exit, say) may keep the DLL loaded for the rest of
// the process and so hide the other case's fault. Prints one line per failed
// check; exits 0 when all pass.
//
// A thread that cannot end after the unload may hold the loader lock, which
// hangs every later thread start, thread end and the process's own exit. So
// that case prints its failure and ends the process with TerminateProcess.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/style_table_builder.h"
#include "tests/windows/filter_dll.h"

namespace {

using cssfilter::test::findExport;
using cssfilter::test::GlobalBlock;
using cssfilter::test::recordsAndFree;

constexpr int kLoadCycles = 20;
constexpr DWORD kWaitMilliseconds = 5000;
// The worker's own exit code, told apart from STILL_ACTIVE (259) and from the
// code it returns when its import failed.
constexpr DWORD kWorkerExitCode = 17;
constexpr DWORD kWorkerImportFailed = 1;

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

[[noreturn]] void failAndEndProcess(const char* what) {
  std::printf("FAILED: %s\nhost lifecycle: FAILED\n", what);
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 1);
  ExitProcess(1);
}

bool importsTwoRules(CssFilterImportFunction import) {
  HGLOBAL result = nullptr;
  const uint16_t status =
      import(1, 2, "p { color: red }\r\nh1 { font-weight: bold }\r\n", &result, 5, 6);
  return status == 0 && result && recordsAndFree(result) == 2;
}

bool exportsOneRule(CssFilterExportFunction exportTable) {
  cssfilter::test::StyleSpec style = cssfilter::test::StyleSpec::character(u"Emphasis");
  style.record().setCharFlags(cssfilter::CharAttributeFlags::Italic);
  style.record().setItalic(1);
  const GlobalBlock input =
      GlobalBlock::fromBytes(cssfilter::test::StyleTableBuilder().style(style).build().bytes);
  std::vector<uint8_t> options(CSSFILTER_EXPORT_OPTIONS_SIZE, 0);
  HGLOBAL result = nullptr;
  DWORD length = 0;
  const uint16_t status =
      exportTable(input.get(), INVALID_HANDLE_VALUE, &result, options.data(), &length);
  if (status != 0 || !result) return false;
  const std::string expected = "Emphasis {\r\n\tfont-style: italic;\r\n}\r\n";
  const char* text = static_cast<const char*>(GlobalLock(result));
  const bool same = text && length == expected.size() && GlobalSize(result) > expected.size() &&
                    std::string(text, expected.size()) == expected;
  GlobalUnlock(result);
  GlobalFree(result);
  return same;
}

// Load, import, export and unload once; false after printing what failed
// `when`.
bool loadCallAndUnload(const char* when) {
  HMODULE module = LoadLibraryA("cssfilter.dll");
  if (!module) {
    std::printf("FAILED: %s: LoadLibraryA, error %lu\n", when, GetLastError());
    return false;
  }
  auto import = findExport<CssFilterImportFunction>(module, "ZV_Import");
  auto exportTable = findExport<CssFilterExportFunction>(module, "ZV_Export");
  const bool imported = import && importsTwoRules(import);
  const bool exported = exportTable && exportsOneRule(exportTable);
  // Really gone, not only released: the next cycle loads the DLL afresh.
  const bool unloaded = FreeLibrary(module) != 0 && GetModuleHandleA("cssfilter.dll") == nullptr;
  if (imported && exported && unloaded) return true;
  std::printf("FAILED: %s: import %s, export %s, FreeLibrary %s\n", when,
              imported ? "ok" : "failed", exported ? "ok" : "failed", unloaded ? "ok" : "failed");
  return false;
}

void checkLoadCycles() {
  for (int cycle = 1; cycle <= kLoadCycles; ++cycle) {
    char when[32];
    std::snprintf(when, sizeof when, "cycle %d", cycle);
    if (!loadCallAndUnload(when)) {
      ++failures;
      return;
    }
  }
  std::printf("%d cycles of LoadLibrary, import, export, FreeLibrary passed\n", kLoadCycles);
}

struct Worker {
  CssFilterImportFunction import;
  HANDLE imported;  // set by the worker after its import
  HANDLE go;        // set by the main thread after FreeLibrary
};

DWORD WINAPI importThenWait(void* parameter) {
  auto* worker = static_cast<Worker*>(parameter);
  const bool ok = importsTwoRules(worker->import);
  SetEvent(worker->imported);
  WaitForSingleObject(worker->go, INFINITE);
  return ok ? kWorkerExitCode : kWorkerImportFailed;
}

void checkUnloadWhileACallersThreadLives() {
  HMODULE module = LoadLibraryA("cssfilter.dll");
  if (!module) failAndEndProcess("LoadLibraryA(\"cssfilter.dll\")");
  Worker worker{findExport<CssFilterImportFunction>(module, "ZV_Import"),
                CreateEventA(nullptr, TRUE, FALSE, nullptr),
                CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  if (!worker.import) failAndEndProcess("ZV_Import not found");
  HANDLE thread = CreateThread(nullptr, 0, importThenWait, &worker, 0, nullptr);
  if (!thread) failAndEndProcess("CreateThread");
  if (WaitForSingleObject(worker.imported, kWaitMilliseconds) != WAIT_OBJECT_0) {
    failAndEndProcess("the worker's import did not finish within 5 s");
  }

  check(FreeLibrary(module) != 0, "FreeLibrary while the worker lives");
  SetEvent(worker.go);
  const DWORD waited = WaitForSingleObject(thread, kWaitMilliseconds);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  if (waited != WAIT_OBJECT_0) {
    std::printf(
        "the worker did not end within 5 s after FreeLibrary: WaitForSingleObject gave %lu "
        "(WAIT_TIMEOUT is 258), exit code %lu (STILL_ACTIVE is 259)\n",
        waited, code);
    failAndEndProcess("a thread that imported cannot end after the DLL is unloaded");
  }
  if (code == kWorkerExitCode) {
    std::printf("the worker ended after FreeLibrary with its own exit code %lu\n", code);
  } else {
    std::printf("FAILED: the worker ended with code %lu, not %lu%s\n", code, kWorkerExitCode,
                code == kWorkerImportFailed ? " (its import failed)" : "");
    ++failures;
  }
  CloseHandle(thread);
  CloseHandle(worker.imported);
  CloseHandle(worker.go);

  // The DLL loads and serves a call again afterwards.
  if (!loadCallAndUnload("after the worker ended")) ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc == 2 ? argv[1] : "";
  if (which == "unload") {
    checkUnloadWhileACallersThreadLives();
  } else if (which == "cycles") {
    checkLoadCycles();
  } else {
    std::printf("usage: host_lifecycle unload|cycles\n");
    return 2;
  }
  std::printf("host lifecycle: %s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
