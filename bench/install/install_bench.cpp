// Drives Setup.exe or the installed uninstall.exe through their wizards as a user who presses
// each button as soon as it is enabled, and times the whole process from its start to its end,
// split into its parts. Prints one line of name=value figures, peak working set included.
//   zv_install_bench setup <package\Setup.exe> <folder for ProgramFiles> [<first file> <last file> <size>]
//     The product goes to <folder>\Kalvex Media\Zelvora Demo\. First and last file are the
//     archive's first and last file entries (relative, "\" separated) and the last one's size:
//     when given, the run is split at them (the steps before the first entry, after the last).
//   zv_install_bench uninstall <installed\UnInstall\uninstall.exe>
//   zv_install_bench hold
//     Waits until it is ended, keeping the Wine session and with it Wine's desktop process alive.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "dialogs.h"
#include "error.h"
#include "started_process.h"
#include "window.h"

// The uninstaller's control ids, beside Setup's (both headers are called control_ids.h).
#include "../../src/uninstall/control_ids.h"

using namespace zv::e2e;

namespace {

const wchar_t kInstalled[] = L"Installation erfolgreich fertig gestellt.";
const wchar_t kRemoved[] = L"Deinstallation von \"Zelvora Demo\" erfolgreich";

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / frequency;
}

// Polls Probe every Interval ms until it holds; the driver's reaction time is part of what it
// measures, so it looks often while the program waits for a click, rarely while it works.
template <class Probe>
void Until(Probe probe, const char* what, const Process& process, DWORD interval = 1, DWORD timeoutMs = 600000) {
  const double deadline = Now() + timeoutMs / 1000.0;
  while (!probe()) {
    if (!process.Running()) throw DriverError(std::string("the program ended while waiting for ") + what);
    if (Now() > deadline) throw DriverError(std::string("timed out waiting for ") + what);
    Sleep(interval);
  }
}

// A window's text as the window system holds it: no message to a program that may be busy.
std::wstring HeldText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

bool Ready(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

// The program's main window once it is shown, in front and waiting for input, and Started says
// its start-up has run.
template <class Started>
Window FirstPage(const Process& process, const std::wstring& caption, Started started) {
  WindowQuery query;
  query.processId = process.Id();
  query.caption = caption;
  query.owner = WindowQuery::Owner::None;
  Window main;
  Until(
      [&] {
        if (!main) {
          const auto found = FindTopLevel(query);
          if (found.empty()) return false;
          main = found.front();
        }
        return IsWindowVisible(main.Handle()) && GetForegroundWindow() == main.Handle() &&
               WaitForInputIdle(process.Handle(), 0) == 0 && started(main);
      },
      "the first page", process);
  return main;
}

// With ZV_BENCH_MARKS set, a named event whose creation a tracing wineserver shows: the request
// count of the program between two marks is what the part between them cost.
void Mark(const wchar_t* name) {
  static const bool marking = GetEnvironmentVariableW(L"ZV_BENCH_MARKS", nullptr, 0) > 0;
  if (marking) CreateEventW(nullptr, TRUE, FALSE, name);
}

unsigned long long PeakKib(const Process& process) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (!GetProcessMemoryInfo(process.Handle(), &memory, sizeof memory)) return 0;
  return memory.PeakWorkingSetSize / 1024;
}

// Waits for the process to end after the closing click; its exit code must be 0.
void AwaitExit(const Process& process) {
  if (WaitForSingleObject(process.Handle(), 60000) != WAIT_OBJECT_0) throw DriverError("the program did not end");
  DWORD code = 1;
  GetExitCodeProcess(process.Handle(), &code);
  if (code != 0) throw DriverError("the program ended with code " + std::to_string(code));
}

bool FileComplete(const std::wstring& path, unsigned long long size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  return ((unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow) == size;
}

int RunSetup(const std::wstring& setupExe, const std::wstring& programFiles, const std::wstring& firstFile,
             const std::wstring& lastFile, unsigned long long lastSize) {
  const std::wstring destination = programFiles + L"\\Kalvex Media\\Zelvora Demo\\";
  LaunchOptions options;
  options.program = setupExe;
  options.environment[L"ProgramFiles"] = programFiles;
  const double start = Now();
  Process setup = Process::Start(options);
  // The start-up has run once the version is filled in.
  const Window main = FirstPage(setup, L"Zelvora Demo - Setup", [](const Window& w) {
    return HeldText(w.Child(idStVersion).Handle()) != L"Version 1.0";
  });
  const double firstPage = Now();
  const HWND next = main.Child(idBtWeiter).Handle();
  const HWND step = main.Child(idLaStepDisplay).Handle();
  const HWND accept = main.Child(idRbAccept).Handle();
  const HWND result = main.Child(idLaSetupRslt).Handle();

  Window(next).Click();
  Until([&] { return HeldText(step) == L"Lizenzvereinbarung" && Ready(accept); }, "the licence page", setup);
  Window(accept).Click();
  Until([&] { return Ready(next); }, "Next on the licence page", setup);
  Window(next).Click();
  Until([&] { return HeldText(step) == L"Hinweise" && Ready(next); }, "the notes page", setup);
  Window(next).Click();
  Until([&] { return HeldText(step) == L"Einstellungen" && Ready(next); }, "the settings page", setup);
  const double settings = Now();

  Mark(L"zv-bench-begin");
  Window(next).Click();
  double firstEntry = 0, lastEntry = 0;
  std::wstring text;
  // Every look at the result costs a round trip to Wine's server on cores the run needs.
  Until(
      [&] {
        const double now = Now();
        if (!firstFile.empty() && firstEntry == 0 && GetFileAttributesW((destination + firstFile).c_str()) !=
                                                         INVALID_FILE_ATTRIBUTES)
          firstEntry = now;
        if (!lastFile.empty() && lastEntry == 0 && FileComplete(destination + lastFile, lastSize)) lastEntry = now;
        return !(text = HeldText(result)).empty();
      },
      "the result", setup, 5);
  const double runEnd = Now();
  Mark(L"zv-bench-end");
  if (text != kInstalled) {
    std::fprintf(stderr, "the run failed: %s\n", Narrow(text).c_str());
    return 1;
  }
  const unsigned long long peak = PeakKib(setup);
  Until([&] { return Ready(next); }, "\"Schlie\xc3\x9f" "en\"", setup);
  Window(next).Click();
  AwaitExit(setup);
  const double end = Now();

  std::printf("pid=%lu whole=%.3f to_first_page=%.3f page_changes=%.3f run=%.3f", setup.Id(), end - start, firstPage - start,
              settings - firstPage, runEnd - settings);
  if (firstEntry > 0) std::printf(" before_first_entry=%.3f", firstEntry - settings);
  if (lastEntry > 0) std::printf(" after_last_entry=%.3f", runEnd - lastEntry);
  std::printf(" to_exit=%.3f peak_working_set_kib=%llu\n", end - runEnd, peak);
  return 0;
}

int RunUninstall(const std::wstring& program) {
  LaunchOptions options;
  options.program = program;
  const double start = Now();
  Process app = Process::Start(options);
  // The caption is set at the first activation, with the language block.
  const Window main = FirstPage(app, L"Zelvora Demo - Uninstall", [](const Window&) { return true; });
  const double firstPage = Now();
  const HWND next = main.Child(idUnWeiter).Handle();
  const HWND step = main.Child(idUnStepDisplay).Handle();
  const HWND result = main.Child(idUnResult).Handle();

  Window(next).Click();
  Until([&] { return HeldText(step) == L"Fortschritt" && Ready(next); }, "the progress page", app);
  Window(next).Click();
  // The program's own question dialog, once its buttons are there.
  WindowQuery query;
  query.processId = app.Id();
  query.caption = std::wstring(L"Best\u00e4tigen");
  query.owner = WindowQuery::Owner::Some;
  Window question;
  Until(
      [&] {
        const auto found = FindTopLevel(query);
        if (found.empty() || !IsWindowVisible(found.front().Handle())) return false;
        question = found.front();
        return !ButtonCaptions(question).empty();
      },
      "the question", app);
  const double asked = Now();
  Mark(L"zv-bench-begin");
  PressButton(question, L"&Yes");
  std::wstring text;
  Until([&] { return !(text = HeldText(result)).empty(); }, "the result", app, 5);
  const double replayEnd = Now();
  Mark(L"zv-bench-end");
  if (text != kRemoved) {
    std::fprintf(stderr, "the replay failed: %s\n", Narrow(text).c_str());
    return 1;
  }
  const unsigned long long peak = PeakKib(app);
  Until([&] { return Ready(next) && HeldText(next) == L"&Schlie\u00dfen"; }, "\"Schlie\xc3\x9f" "en\"", app);
  Window(next).Click();
  AwaitExit(app);
  const double end = Now();
  std::printf("pid=%lu whole=%.3f to_first_page=%.3f to_question=%.3f replay=%.3f to_exit=%.3f peak_working_set_kib=%llu\n",
              app.Id(), end - start, firstPage - start, asked - firstPage, replayEnd - asked, end - replayEnd, peak);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: zv_install_bench setup <package\\Setup.exe> <folder for ProgramFiles> "
               "[<first file> <last file> <size>]\n"
               "       zv_install_bench uninstall <installed\\UnInstall\\uninstall.exe>\n"
               "       zv_install_bench hold\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"setup" && argc == 4) return RunSetup(argv[2], argv[3], L"", L"", 0);
    if (mode == L"setup" && argc == 7) return RunSetup(argv[2], argv[3], argv[4], argv[5], _wcstoui64(argv[6], nullptr, 10));
    if (mode == L"uninstall" && argc == 3) return RunUninstall(argv[2]);
    if (mode == L"hold" && argc == 2) {
      Sleep(INFINITE);
      return 0;
    }
    return Usage();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
