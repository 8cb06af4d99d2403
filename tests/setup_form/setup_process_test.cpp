// Setup.exe as a program of its own: it starts, shows its main window with the final texts, and
// ends with exit code 0 when the close question is answered Yes, not before.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "control_ids.h"
#include "fMyDialog.h"
#include "winhandles.h"

namespace {
std::wstring WindowsPath(std::string unixPath) {
  for (char& c : unixPath)
    if (c == '/') c = '\\';
  return L"Z:" + std::wstring(unixPath.begin(), unixPath.end());
}

struct Found {
  DWORD process;
  const wchar_t* title;
  HWND window;
};

HWND FindProcessWindow(DWORD process, const wchar_t* title, DWORD timeout = 15000) {
  const DWORD start = GetTickCount();
  Found f{process, title, nullptr};
  while (!f.window && GetTickCount() - start < timeout) {
    EnumWindows([](HWND h, LPARAM p) -> BOOL {
      auto* f = reinterpret_cast<Found*>(p);
      DWORD pid = 0;
      GetWindowThreadProcessId(h, &pid);
      wchar_t text[256] = {};
      GetWindowTextW(h, text, 256);
      if (pid == f->process && IsWindowVisible(h) && wcscmp(text, f->title) == 0) {
        f->window = h;
        return FALSE;
      }
      return TRUE;
    }, reinterpret_cast<LPARAM>(&f));
    if (!f.window) Sleep(50);
  }
  return f.window;
}

// The control with Id among all descendants of Parent.
HWND Control(HWND parent, int id) {
  struct Search {
    int id;
    HWND found;
  } s{id, nullptr};
  EnumChildWindows(parent, [](HWND h, LPARAM p) -> BOOL {
    auto* s = reinterpret_cast<Search*>(p);
    if (GetDlgCtrlID(h) == s->id) {
      s->found = h;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::wstring Text(HWND h) {
  wchar_t text[512] = {};
  SendMessageW(h, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(SetupProcess, StartsAndEndsThroughTheCloseQuestion) {
  std::wstring command = L"\"" + WindowsPath(ZV_SETUP_EXE) + L"\"";
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const KernelHandle thread(pi.hThread);
  struct Cleanup {
    KernelHandle process;
    ~Cleanup() {
      if (WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process.get(), 99);
    }
  } cleanup{KernelHandle(pi.hProcess)};

  HWND main = FindProcessWindow(pi.dwProcessId, L"Zelvora Demo - Setup");
  ASSERT_NE(main, nullptr);
  // The start-up has run once the version is filled in.
  HWND version = Control(main, idStVersion);
  for (int i = 0; i < 100 && Text(version) != L"Version 1.0 (1.2.2.55)"; ++i) Sleep(50);
  EXPECT_EQ(Text(version), L"Version 1.0 (1.2.2.55)");
  EXPECT_EQ(Text(Control(main, idLaStepDisplay)), L"Willkommen");
  EXPECT_FALSE(IsWindowEnabled(Control(main, idBtBack)));

  for (int answer : {idMyDialogNo, idMyDialogYes}) {
    PostMessageW(Control(main, idBtAbbrechen), BM_CLICK, 0, 0);
    HWND question = FindProcessWindow(pi.dwProcessId, L"Confirm");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Text(Control(question, idMyDialogLabel)), L"Sind Sie sicher dass Sie das Setup abbrechen wollen?");
    PostMessageW(Control(question, answer), BM_CLICK, 0, 0);
    const DWORD waited = WaitForSingleObject(pi.hProcess, answer == idMyDialogNo ? 1000 : 10000);
    if (answer == idMyDialogNo) {
      EXPECT_EQ(waited, WAIT_TIMEOUT) << "No keeps Setup open";
      for (int i = 0; i < 100 && IsWindowVisible(question); ++i) Sleep(20);
    } else {
      ASSERT_EQ(waited, WAIT_OBJECT_0) << "Yes ends Setup";
      DWORD code = 1;
      GetExitCodeProcess(pi.hProcess, &code);
      EXPECT_EQ(code, 0u);
    }
  }
}
}  // namespace
