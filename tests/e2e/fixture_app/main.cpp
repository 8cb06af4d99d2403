// The fixture program of the driver tests: one window with each kind of control and dialog that
// our programs show, so that every driver capability can be proven on it under Wine.
// Arguments: --exit <code> (exit code when closed), --delay-ms <n> (wait before the window
// shows), --title <caption>, --hidden-owner (the main window is owned by a hidden window, as the
// forms of our programs are by their application window).
#include <windows.h>
#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture_ids.h"
#include "own_dialog.h"

using namespace fixture;

namespace {

int g_exitCode = 0;
bool g_low = false;
HBRUSH g_green = nullptr;
HBRUSH g_red = nullptr;

HWND Add(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
         int h, int id, DWORD exStyle = 0) {
  HWND c = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(c, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return c;
}

void SetResult(HWND main, const std::wstring& text) {
  SetDlgItemTextW(main, kResultLabel, text.c_str());
}

std::wstring Env(const wchar_t* name) {
  wchar_t value[4096];
  DWORD n = GetEnvironmentVariableW(name, value, 4096);
  return n && n < 4096 ? std::wstring(value) : std::wstring(L"(unset)");
}

DWORD CALLBACK StreamRtf(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done) {
  auto* rest = reinterpret_cast<std::string*>(cookie);
  *done = LONG(std::min<size_t>(size_t(size), rest->size()));
  memcpy(buffer, rest->data(), size_t(*done));
  rest->erase(0, size_t(*done));
  return 0;
}

int CALLBACK BrowseCallback(HWND dlg, UINT msg, LPARAM, LPARAM start) {
  if (msg == BFFM_INITIALIZED) SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

void Browse(HWND main) {
  wchar_t current[MAX_PATH + 1] = L"";
  GetDlgItemTextW(main, kPathEdit, current, MAX_PATH + 1);
  wchar_t name[MAX_PATH + 1] = L"";
  BROWSEINFOW info{};
  info.hwndOwner = main;
  info.pszDisplayName = name;
  info.lpszTitle = kBrowseTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  if (current[0] && current[0] != L'(') {
    info.lpfn = BrowseCallback;
    info.lParam = LPARAM(current);
  }
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info);
  std::wstring shown = L"(cancelled)";
  if (item) {
    wchar_t path[MAX_PATH + 1];
    if (SHGetPathFromIDListW(item, path)) shown = path;
    CoTaskMemFree(item);
  }
  SetDlgItemTextW(main, kPathEdit, shown.c_str());
}

void CreateControls(HWND w, const std::wstring& args) {
  Add(w, L"BUTTON", L"&Dialog...", WS_TABSTOP, 10, 10, 100, 25, kDialogButton);
  Add(w, L"BUTTON", L"&Message...", WS_TABSTOP, 120, 10, 100, 25, kMessageButton);
  Add(w, L"BUTTON", L"&Browse...", WS_TABSTOP, 230, 10, 100, 25, kBrowseButton);
  Add(w, L"BUTTON", L"&Step", WS_TABSTOP, 340, 10, 100, 25, kStepButton);
  Add(w, L"BUTTON", L"&Low", WS_TABSTOP, 450, 10, 100, 25, kLowButton);
  Add(w, L"EDIT", L"", ES_READONLY | ES_AUTOHSCROLL, 10, 45, 540, 22, kPathEdit, WS_EX_CLIENTEDGE);
  HWND option = Add(w, L"BUTTON", L"&Option", WS_TABSTOP | BS_AUTOCHECKBOX, 10, 75, 150, 20,
                    kOptionCheck);
  SendMessageW(option, BM_SETCHECK, BST_CHECKED, 0);
  Add(w, L"BUTTON", L"Choice &A", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 170, 75, 120, 20,
      kChoiceA);
  Add(w, L"BUTTON", L"Choice &B", BS_AUTORADIOBUTTON, 300, 75, 120, 20, kChoiceB);
  HWND progress = Add(w, PROGRESS_CLASSW, L"", 0, 10, 100, 540, 17, kProgress);
  SendMessageW(progress, PBM_SETRANGE32, 0, 100);
  SendMessageW(progress, PBM_SETPOS, kProgressStart, 0);
  Add(w, L"EDIT", L"1,00 GiByte", ES_READONLY | ES_RIGHT, 10, 125, 200, 22, kFreeEdit,
      WS_EX_CLIENTEDGE);
  Add(w, L"STATIC", L"Blue label text", 0, 230, 125, 150, 20, kBlueLabel);
  Add(w, L"STATIC", L"Plain label text", 0, 390, 125, 150, 20, kPlainLabel);
  HWND rich = Add(w, MSFTEDIT_CLASS, L"", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 10, 155, 540,
                  60, kRichEdit, WS_EX_CLIENTEDGE);
  std::string rtf = "{\\rtf1\\ansi Rich {\\b bold} line}";
  EDITSTREAM stream{DWORD_PTR(&rtf), 0, StreamRtf};
  SendMessageW(rich, EM_STREAMIN, SF_RTF, LPARAM(&stream));
  EnableWindow(Add(w, L"BUTTON", L"&Disabled", WS_TABSTOP, 10, 220, 100, 25, kDisabledButton),
               FALSE);
  ShowWindow(Add(w, L"BUTTON", L"&Hidden", WS_TABSTOP, 120, 220, 100, 25, kHiddenButton), SW_HIDE);
  Add(w, L"STATIC", L"", 0, 230, 225, 320, 20, kResultLabel);
  Add(w, L"EDIT", Env(L"ZV_FIXTURE_VALUE").c_str(), ES_READONLY, 10, 255, 540, 20, kEnvEdit);
  Add(w, L"EDIT", Env(L"ProgramFiles").c_str(), ES_READONLY, 10, 280, 540, 20, kProgramFilesEdit);
  wchar_t cwd[MAX_PATH + 1] = L"";
  GetCurrentDirectoryW(MAX_PATH + 1, cwd);
  Add(w, L"EDIT", cwd, ES_READONLY, 10, 305, 540, 20, kCwdEdit);
  Add(w, L"EDIT", args.c_str(), ES_READONLY, 10, 330, 540, 20, kArgsEdit);
  HWND status = Add(w, STATUSCLASSNAMEW, L"", 0, 0, 0, 0, 0, kStatusBar);
  int rights[2] = {kStatusPanel0Right, -1};
  SendMessageW(status, SB_SETPARTS, 2, LPARAM(rights));
  SendMessageW(status, SB_SETTEXTW, 0, LPARAM(L"Ready"));
  SendMessageW(status, SB_SETTEXTW, 1 | SBT_NOBORDERS, LPARAM(kPublisher));
}

void OnCommand(HWND w, int id) {
  switch (id) {
    case kDialogButton:
      SetResult(w, L"dialog=" + std::to_wstring(ShowOwnDialog(w)));
      break;
    case kMessageButton: {
      int r = MessageBoxW(w, kMessageText, kMessageCaption, MB_OKCANCEL | MB_ICONINFORMATION);
      SetResult(w, L"message=" + std::to_wstring(r));
      break;
    }
    case kBrowseButton:
      Browse(w);
      break;
    case kStepButton: {
      HWND p = GetDlgItem(w, kProgress);
      SendMessageW(p, PBM_SETPOS, SendMessageW(p, PBM_GETPOS, 0, 0) + kProgressStep, 0);
      break;
    }
    case kLowButton:
      g_low = !g_low;
      InvalidateRect(GetDlgItem(w, kFreeEdit), nullptr, TRUE);
      break;
    case kOptionCheck:
      SetResult(w, L"option=" + std::to_wstring(IsDlgButtonChecked(w, kOptionCheck)));
      break;
    case kChoiceA:
    case kChoiceB:
      SetResult(w, id == kChoiceA ? L"choice=A" : L"choice=B");
      break;
  }
}

LRESULT CALLBACK MainProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED) OnCommand(w, LOWORD(wp));
      return 0;
    case WM_CTLCOLORSTATIC: {
      HDC dc = HDC(wp);
      int id = GetDlgCtrlID(HWND(lp));
      if (id == kFreeEdit) {
        SetBkColor(dc, g_low ? kRed : kGreen);
        return LRESULT(g_low ? g_red : g_green);
      }
      if (id == kBlueLabel) {
        SetTextColor(dc, kBlue);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return LRESULT(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    case WM_SIZE:
      SendDlgItemMessageW(w, kStatusBar, WM_SIZE, 0, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(g_exitCode);
      return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring title = kMainCaption, args;
  bool hiddenOwner = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    args += (i > 1 ? L"|" : L"") + a;
    if (i + 1 < argc && a == L"--exit") g_exitCode = _wtoi(argv[i + 1]);
    if (i + 1 < argc && a == L"--delay-ms") Sleep(DWORD(_wtoi(argv[i + 1])));
    if (i + 1 < argc && a == L"--title") title = argv[i + 1];
    if (a == L"--hidden-owner") hiddenOwner = true;
  }
  LocalFree(argv);

  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the folder dialog needs it
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  LoadLibraryW(L"msftedit.dll");
  g_green = CreateSolidBrush(kGreen);
  g_red = CreateSolidBrush(kRed);

  WNDCLASSW wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kMainClass;
  RegisterClassW(&wc);
  RECT r{0, 0, 560, 390};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  AdjustWindowRect(&r, style, FALSE);
  HWND owner = nullptr;
  if (hiddenOwner)
    owner = CreateWindowExW(0, L"STATIC", L"hidden owner", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            instance, nullptr);
  HWND main = CreateWindowExW(0, kMainClass, title.c_str(), style, 40, 40, r.right - r.left,
                              r.bottom - r.top, owner, nullptr, instance, nullptr);
  CreateControls(main, args);
  ShowWindow(main, show);
  UpdateWindow(main);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(main, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteObject(g_green);
  DeleteObject(g_red);
  CoUninitialize();
  return int(msg.wParam);
}
