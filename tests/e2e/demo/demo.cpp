// The main job's walk through the package: Setup.exe page by page to a finished installation,
// then the installed uninstall.exe, with a picture of every page. Not a test: it reports what
// it sees and ends with 0 only when both wizards ended as a user would expect.
//   zv_demo setup <package folder> <screens folder>
//   zv_demo uninstall <uninstall.exe> <screens folder>
#include <windows.h>

#include <cstdio>
#include <string>

#include "scenario.h"  // the whole driver, in the order its headers expect
#include "control_ids.h"

using namespace zv::e2e;

namespace {

std::wstring screens;

// UTF-8 on stdout, whatever the console code page: the report is read on Linux.
void Say(const std::wstring& text) {
  const std::wstring line = L"  " + text + L"\n";
  const int n = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), bytes.data(), n, nullptr, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void Shot(const Window& w, const std::wstring& name) {
  w.BringToFront();
  const std::wstring path = screens + L"\\" + name + L".png";
  SavePng(CaptureSettled(w), path);
  Say(L"page \"" + name + L"\" -> " + name + L".png");
}

// The message dialog of the process: any other visible top-level window of it (its owner, the
// hidden application window, does not count as an owner for the driver).
WindowQuery OwnDialog(const Process& p, const Window& main) {
  WindowQuery q;
  q.processId = p.Id();
  q.except = {main.Handle()};
  return q;
}
Window WaitOwnDialog(const Process& p, const Window& main, Millis timeout = kDefaultTimeout) {
  return WaitTopLevel(OwnDialog(p, main), timeout);
}

std::wstring RunSetup(const std::wstring& package) {
  LaunchOptions o;
  o.program = package + L"\\Setup.exe";
  Process p = Process::Start(o);
  Window w = WaitMainWindow(p, L"", L"Zelvora Demo - Setup", Millis(60000));
  w.Child(idStVersion).WaitText(L"Version 1.0 (1.2.2.55)");
  const Window next = w.Child(idBtWeiter);
  Shot(w, L"setup-1-welcome");
  next.Click();
  const Window accept = w.Child(idRbAccept);
  accept.WaitVisible(true);
  accept.Click();
  next.WaitEnabled(true);
  Shot(w, L"setup-2-licence");
  next.Click();
  w.Child(idMeReadme).WaitVisible(true);
  Shot(w, L"setup-3-notes");
  next.Click();
  const Window dest = w.Child(idLeDestination);
  dest.WaitVisible(true);
  const std::wstring destination = dest.Text();
  Say(L"destination: " + destination);
  Shot(w, L"setup-4-settings");
  next.Click();
  // The run happens inside the click; it is over when the result line says something.
  const Window result = w.Child(idLaSetupRslt);
  WaitFor([&] { return !result.Text().empty(); }, "the installation's result", Millis(300000));
  Say(L"result: " + result.Text());
  Shot(w, L"setup-5-progress");
  Say(L"next button now reads \"" + next.Text() + L"\"");
  if (next.Enabled()) {
    next.Click();
    if (p.WaitExit(Millis(15000))) return destination;
  }
  // A failed run leaves the wizard open; leave through the close question.
  w.Child(idBtAbbrechen).Click();
  WaitFor([&] { return !p.Running() || !FindTopLevel(OwnDialog(p, w)).empty(); }, "the close question");
  if (p.Running()) PressButton(WaitOwnDialog(p, w), L"&Yes");
  if (!p.WaitExit(Millis(15000))) throw DriverError("Setup did not end");
  throw DriverError("the installation failed; Setup ended through its close question");
}

void RunUninstall(const std::wstring& program) {
  LaunchOptions o;
  o.program = program;
  Process p = Process::Start(o);
  Window w = WaitMainWindow(p, L"", std::nullopt, Millis(60000));
  WaitFor([&] { return w.Text() == L"Zelvora Demo - Uninstall"; }, "the uninstaller's final texts");
  Shot(w, L"uninstall-1-welcome");
  const Window next = w.Child(L"Button", L"&Weiter");
  next.Click();
  // The progress page comes first; its Next asks the one question.
  WaitFor([&] { return next.Text() != L"&Weiter"; }, "the progress page");
  Shot(w, L"uninstall-2-ready");
  next.Click();
  const Window question = WaitOwnDialog(p, w);
  Shot(question, L"uninstall-question");
  PressButton(question, L"&Yes");
  WaitFor([&] { return !p.Running() || next.Text() != L"&Weiter"; }, "the end of the replay", Millis(300000));
  if (p.Running()) {
    Shot(w, L"uninstall-3-done");
    Say(L"next button now reads \"" + next.Text() + L"\"");
    next.Click();
  }
  if (!p.WaitExit(Millis(15000))) throw DriverError("the uninstaller did not end");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc == 4 ? argv[1] : L"";
  if (mode != L"setup" && mode != L"uninstall") {
    std::fprintf(stderr, "usage: zv_demo setup <package folder> <screens folder>\n"
                         "       zv_demo uninstall <uninstall.exe> <screens folder>\n");
    return 2;
  }
  screens = argv[3];
  try {
    if (mode == L"setup") {
      std::printf("Setup wizard\n");
      RunSetup(argv[2]);
    } else {
      std::printf("Uninstall wizard\n");
      RunUninstall(argv[2]);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zv_demo: %s\n", e.what());
    return 1;
  }
}
