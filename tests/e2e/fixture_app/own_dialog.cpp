#include "own_dialog.h"

#include "fixture_ids.h"

namespace {

struct DialogState {
  int result = 0;
};

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* state = reinterpret_cast<DialogState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        LONG_PTR(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
      break;
    case DM_GETDEFID:
      return MAKELRESULT(IDYES, DC_HASDEFID);
    case WM_COMMAND:
      // No cancel role: Escape (IDCANCEL) answers nothing.
      if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) != IDCANCEL) state->result = LOWORD(wp);
      return 0;
    case WM_CLOSE:
      return 0;  // no close box; only the buttons answer
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void RegisterOnce(HINSTANCE instance) {
  static bool done = false;
  if (done) return;
  WNDCLASSW wc{};
  wc.lpfnWndProc = DialogProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = fixture::kDialogClass;
  RegisterClassW(&wc);
  done = true;
}

HWND Add(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w,
         int h, int id) {
  HWND c = CreateWindowExW(0, cls, text, WS_CHILD | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(c, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return c;
}

}  // namespace

int ShowOwnDialog(HWND owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  RegisterOnce(instance);
  DialogState state;
  RECT client{0, 0, 421, 98};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  AdjustWindowRectEx(&client, style, FALSE, WS_EX_DLGMODALFRAME);
  HWND dlg = CreateWindowExW(WS_EX_DLGMODALFRAME, fixture::kDialogClass, fixture::kDialogCaption,
                             style, 300, 300, client.right - client.left,
                             client.bottom - client.top, owner, nullptr, instance, &state);
  Add(dlg, L"STATIC", fixture::kDialogText, WS_VISIBLE | SS_LEFTNOWORDWRAP, 103, 16, 300, 40, -1);
  HWND yes = Add(dlg, L"BUTTON", L"&Yes", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 103, 65, 75,
                 25, IDYES);
  Add(dlg, L"BUTTON", L"&No", WS_VISIBLE | WS_TABSTOP, 184, 65, 75, 25, IDNO);
  Add(dlg, L"BUTTON", L"&Abort", WS_VISIBLE | WS_TABSTOP, 266, 65, 75, 25, IDABORT);
  Add(dlg, L"BUTTON", L"&Ok", WS_TABSTOP, 184, 65, 75, 25, IDOK);

  EnableWindow(owner, FALSE);
  ShowWindow(dlg, SW_SHOW);
  SetFocus(yes);
  MSG msg;
  while (state.result == 0) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(int(msg.wParam));  // leave the quit for the main loop
      break;
    }
    if (IsDialogMessageW(dlg, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EnableWindow(owner, TRUE);
  DestroyWindow(dlg);
  SetActiveWindow(owner);
  return state.result;
}
