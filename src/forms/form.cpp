#include "form.h"

#include <commctrl.h>

#include "application.h"
#include "errors.h"
#include "stdctrls.h"

namespace {
// Posted from WM_ACTIVATE so that OnActivate runs from the message loop, not inside the system's
// activation sequence: the handlers show dialogs and let messages through.
constexpr UINT kDeferredActivate = WM_APP + 0x100;

struct FormStyles {
  DWORD style, exStyle;
};

FormStyles StylesOf(const FormArgs& args) {
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  if (args.borderIcons & biSystemMenu) {
    style |= WS_SYSMENU;
    if (args.borderStyle != TFormBorderStyle::bsDialog) {
      if (args.borderIcons & biMinimize) style |= WS_MINIMIZEBOX;
      if (args.borderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
  }
  if (args.borderStyle == TFormBorderStyle::bsSizeable) style |= WS_THICKFRAME;
  DWORD exStyle = WS_EX_CONTROLPARENT;
  if (args.borderStyle == TFormBorderStyle::bsDialog) exStyle |= WS_EX_DLGMODALFRAME;
  return {style, exStyle};
}

ControlArgs FormControlArgs(const FormArgs& a) {
  const FormStyles s = StylesOf(a);
  RECT r = {0, 0, a.clientWidth, a.clientHeight};
  AdjustWindowRectEx(&r, s.style, FALSE, s.exStyle);
  ControlArgs c;
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  c.name = a.name;
  c.caption = a.caption;
  c.tag = a.tag;
  c.hint = a.hint;
  c.font = a.font;
  c.color = a.color;
  c.visible = false;
  return c;
}

struct DisabledWindows {
  HWND except;
  std::vector<HWND> list;
};

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM data) {
  auto* d = reinterpret_cast<DisabledWindows*>(data);
  if (hwnd != d->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) d->list.push_back(hwnd);
  return TRUE;
}
}  // namespace

TForm::TForm(const FormArgs& args)
    : TWinControl(nullptr, nullptr, FormControlArgs(args)), position_(args.position), showHint_(args.showHint) {
  RegisterOwnClass(L"ZvForm", true, CS_DBLCLKS);
  const FormStyles s = StylesOf(args);
  CreateOwn(L"ZvForm", s.style, s.exStyle, Application.Handle());
  // The frame Windows really draws may differ from the computed one; the client size is what
  // the layout relies on.
  SetClientWidth(args.clientWidth);
  SetClientHeight(args.clientHeight);
  RememberClientSize();
}

TForm::~TForm() {
  DestroyComponents();
  if (tooltip_) DestroyWindow(tooltip_);
}

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Center() {
  RECT r = {};
  GetWindowRect(hwnd_, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  SetWindowPos(hwnd_, nullptr, (sw - w) / 2, (sh - h) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  if (OnShow) OnShow(this);
  if (position_ == TPosition::poScreenCenter && windowState_ == TWindowState::wsNormal) Center();
  visible_ = true;
  ShowWindow(hwnd_, windowState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED : SW_SHOW);
  SetForegroundWindow(hwnd_);
  FocusFirst();
}

void TForm::SetVisible(bool visible) {
  if (visible) {
    if (!visible_ || !IsWindowVisible(hwnd_)) Show();
    return;
  }
  visible_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

void TForm::SetEnabled(bool enabled) {
  enabled_ = enabled;
  EnableWindow(hwnd_, enabled);
}

void TForm::FocusFirst() {
  HWND target = nullptr;
  if (activeControl_ && IsWindowVisible(activeControl_->Handle()) && IsWindowEnabled(activeControl_->Handle()))
    target = activeControl_->Handle();
  if (!target) target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target) SetFocus(target);
}

void TForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (action == caMinimize) {
    ShowWindow(hwnd_, SW_MINIMIZE);
    return;
  }
  SetVisible(false);
  if (Application.MainForm() == this) Application.Terminate();
}

int TForm::ShowModal() {
  if (visible_ && IsWindowVisible(hwnd_)) throw AppError(L"Cannot make a visible window modal");
  HWND previous = GetActiveWindow();
  DisabledWindows others{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&others));
  for (HWND h : others.list) EnableWindow(h, FALSE);
  // Puts everything back however the loop ends.
  struct Restore {
    TForm* form;
    DisabledWindows& others;
    HWND previous;
    ~Restore() {
      for (HWND h : others.list)
        if (IsWindow(h)) EnableWindow(h, TRUE);
      form->SetVisible(false);
      if (previous && IsWindow(previous)) SetActiveWindow(previous);
      form->modal_ = false;
    }
  } restore{this, others, previous};

  modal_ = true;
  modalResult_ = mrNone;
  Show();
  while (modalResult_ == mrNone) {
    if (Application.Terminated()) {
      modalResult_ = mrCancel;
      break;
    }
    Application.HandleMessage();
    if (Application.Terminated()) modalResult_ = mrCancel;
    if (modalResult_ != mrNone) {
      TCloseAction action = caHide;
      if (OnClose) OnClose(this, action);
      if (action == caNone && !Application.Terminated()) modalResult_ = mrNone;
    }
  }
  return modalResult_;
}

void TForm::SetClientWidth(int width) {
  RECT w = {}, c = {};
  GetWindowRect(hwnd_, &w);
  GetClientRect(hwnd_, &c);
  const int frame = (w.right - w.left) - c.right;
  SetWindowPos(hwnd_, nullptr, 0, 0, width + frame, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetClientHeight(int height) {
  RECT w = {}, c = {};
  GetWindowRect(hwnd_, &w);
  GetClientRect(hwnd_, &c);
  const int frame = (w.bottom - w.top) - c.bottom;
  SetWindowPos(hwnd_, nullptr, 0, 0, w.right - w.left, height + frame, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetWindowState(TWindowState state) {
  windowState_ = state;
  if (!IsWindowVisible(hwnd_)) return;
  if (state == TWindowState::wsMaximized && !IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_MAXIMIZE);
  else if (state == TWindowState::wsMinimized && !IsIconic(hwnd_)) ShowWindow(hwnd_, SW_MINIMIZE);
  else if (state == TWindowState::wsNormal && (IsZoomed(hwnd_) || IsIconic(hwnd_))) ShowWindow(hwnd_, SW_RESTORE);
}

void TForm::UpdateHint(TControl* control) {
  if (!showHint_ || !control->Handle()) return;
  if (!tooltip_) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
    SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  std::wstring text = control->Hint();
  TOOLINFOW ti = {};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;  // accepted by every version of the common controls
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(control->Handle());
  ti.lpszText = &text[0];
  SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  if (!text.empty()) SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

static bool Pressable(TControl* c) {
  return c && c->Handle() && IsWindowVisible(c->Handle()) && IsWindowEnabled(c->Handle());
}

bool TForm::DialogKey(UINT key) {
  if (key == VK_RETURN) {
    HWND focus = GetFocus();
    TControl* focused = TControl::FromHandle(focus);
    const LRESULT code = focus ? SendMessageW(focus, WM_GETDLGCODE, 0, 0) : 0;
    if (Pressable(focused) && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) focused->Click();
    else if (Pressable(defaultButton_)) defaultButton_->Click();
    return true;
  }
  if (key == VK_ESCAPE) {
    if (Pressable(cancelButton_)) cancelButton_->Click();
    return true;
  }
  return false;
}

void TForm::FireActivate() {
  if (OnActivate) OnActivate(this);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd_, &r);
      FillRect(reinterpret_cast<HDC>(wp), &r, BackgroundBrush());
      return 1;
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE: {
      const LRESULT r = DefaultProc(msg, wp, lp);
      if (LOWORD(wp) != WA_INACTIVE) PostMessageW(hwnd_, kDeferredActivate, 0, 0);
      return r;
    }
    case kDeferredActivate:
      FireActivate();
      return 0;
    case DM_GETDEFID:
      if (Pressable(defaultButton_)) return MAKELONG(defaultButton_->Id(), DC_HASDEFID);
      return 0;
    case WM_SIZE:
      if (wp == SIZE_MAXIMIZED) windowState_ = TWindowState::wsMaximized;
      else if (wp == SIZE_MINIMIZED) windowState_ = TWindowState::wsMinimized;
      else if (wp == SIZE_RESTORED) windowState_ = TWindowState::wsNormal;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

void TForm::SetIconResource(const wchar_t* name) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  if (HANDLE big = LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED))
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (HANDLE small = LoadImageW(module, name, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                GetSystemMetrics(SM_CYSMICON), LR_SHARED))
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}
