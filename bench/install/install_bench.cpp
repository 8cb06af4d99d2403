// Starts Setup.exe from its package folder, pages to the settings as a user would, presses
// "&Fertigstellen" and times the installation run until the result text shows. Prints the time
// and Setup's peak working set, then closes Setup with "&Schließen".
//   zv_install_bench <package\Setup.exe> <folder for ProgramFiles>
// The product goes to <folder>\Kalvex Media\Zelvora Demo\.
#include <windows.h>
#include <psapi.h>

#include <cstdio>

#include "control_ids.h"
#include "error.h"
#include "process.h"
#include "window.h"

using namespace zv::e2e;

namespace {

const wchar_t kSuccess[] = L"Installation erfolgreich fertig gestellt.";

// The label's text as the window system holds it: no message to Setup, which may be busy.
std::wstring HeldText(const Window& window) {
  wchar_t text[256] = {};
  GetWindowTextW(window.Handle(), text, 256);
  return text;
}

int Run(const std::wstring& setupExe, const std::wstring& programFiles) {
  LaunchOptions options;
  options.program = setupExe;
  options.environment[L"ProgramFiles"] = programFiles;
  Process setup = Process::Start(options);
  const Window main = WaitMainWindow(setup, L"", std::wstring(L"Zelvora Demo - Setup"), Millis(60000));
  const auto control = [&](int id) { return main.Child(id); };
  // The start-up has run once the version is filled in.
  WaitFor([&] { return control(idStVersion).Text() != L"Version 1.0"; }, "the start-up");
  control(idBtWeiter).Click();
  control(idLaStepDisplay).WaitText(L"Lizenzvereinbarung");
  control(idRbAccept).Click();
  control(idBtWeiter).WaitEnabled(true);
  control(idBtWeiter).Click();
  control(idLaStepDisplay).WaitText(L"Hinweise");
  control(idBtWeiter).Click();
  control(idLaStepDisplay).WaitText(L"Einstellungen");
  control(idBtWeiter).WaitEnabled(true);

  const Window result = control(idLaSetupRslt);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  control(idBtWeiter).Click();
  std::wstring text;
  // Every look costs a round trip to Wine's server and a wake-up on a machine whose cores Setup
  // needs: every 10 ms is enough for times of seconds.
  while ((text = HeldText(result)).empty()) {
    if (!setup.Running()) throw DriverError("Setup ended during the run");
    Sleep(10);
  }
  QueryPerformanceCounter(&end);
  if (text != kSuccess) {
    std::fprintf(stderr, "the run failed: %s\n", Narrow(text).c_str());
    return 1;
  }

  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(setup.Handle(), &memory, sizeof memory)) memory.PeakWorkingSetSize = 0;
  control(idBtWeiter).WaitEnabled(true);
  control(idBtWeiter).Click();
  if (!setup.WaitExit(Millis(30000))) throw DriverError("Setup did not end after \"Schlie\xc3\x9f" "en\"");
  std::printf("seconds=%.3f peak_working_set_kib=%llu\n",
              double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart),
              static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zv_install_bench <package\\Setup.exe> <folder for ProgramFiles>\n");
    return 2;
  }
  try {
    return Run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
