#include "control.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

#include "application.h"
#include "errors.h"
#include "form.h"
#include "syserror.h"

namespace {

// Window to control object. A window property would cost Wine a round trip to its server for
// every message; a window belongs to the thread that made it and its messages come to that
// thread, so each thread keeps its own table and needs no lock.
std::unordered_map<HWND, TControl*>& ControlTable() {
  thread_local std::unordered_map<HWND, TControl*> table;
  return table;
}

// A standard control's own window procedure, kept after its object let go of the window while
// another subclass (a tooltip's) still stood in front of ours, so that ours cannot be taken out.
std::unordered_map<HWND, WNDPROC>& OrphanProcs() {
  thread_local std::unordered_map<HWND, WNDPROC> procs;
  return procs;
}

bool IsDialogLikeClass(HWND hwnd) {
  return GetClassLongPtrW(hwnd, GCL_CBWNDEXTRA) >= DLGWINDOWEXTRA;
}

[[noreturn]] void ThrowCreateError(const wchar_t* windowClass) {
  throw AppError(std::wstring(L"Cannot create a window of class ") + windowClass + L": " +
                 SystemErrorText(GetLastError()));
}

FontSpec MergeFont(const std::optional<FontSpec>& own, const FontSpec& inherited) {
  if (!own) return inherited;
  FontSpec f = *own;
  if (f.name.empty()) f.name = inherited.name;
  if (f.height == 0) f.height = inherited.height;
  return f;
}
}  // namespace

// The one entry from Windows into our objects. Nothing thrown by a handler may unwind through
// the system's code, so every error ends here in the application's error display.
LRESULT Dispatch(TControl* control, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  try {
    result = control->WndProc(msg, wp, lp);
  } catch (const std::exception& e) {
    Application.HandleException(e);
  } catch (...) {
    Application.HandleException(std::runtime_error("Unknown error"));
  }
  if (msg == WM_NCDESTROY && control->hwnd_ == hwnd) control->Unbind();
  return result;
}

LRESULT CALLBACK ZvWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* control = nullptr;
  if (msg == WM_NCCREATE) {
    control = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    if (control) control->Bind(hwnd);
  } else {
    control = TControl::FromHandle(hwnd);
  }
  if (!control)
    return IsDialogLikeClass(hwnd) ? DefDlgProcW(hwnd, msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
  return Dispatch(control, hwnd, msg, wp, lp);
}

// The procedure set in front of a standard control's own. Subclassing through the common controls'
// SetWindowSubclass would look up its window property on every message, a round trip to Wine's
// server each time.
static LRESULT CALLBACK ZvSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (TControl* control = TControl::FromHandle(hwnd)) return Dispatch(control, hwnd, msg, wp, lp);
  auto& orphans = OrphanProcs();
  const auto found = orphans.find(hwnd);
  if (found == orphans.end()) return DefWindowProcW(hwnd, msg, wp, lp);
  const WNDPROC original = found->second;
  if (msg == WM_NCDESTROY) orphans.erase(found);
  return CallWindowProcW(original, hwnd, msg, wp, lp);
}

TControl* TControl::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  const auto& table = ControlTable();
  const auto found = table.find(hwnd);
  return found == table.end() ? nullptr : found->second;
}

TControl::TControl(TComponent* owner, TWinControl* parent, const ControlArgs& args)
    : TComponent(owner, args.name),
      enabled_(args.enabled),
      visible_(args.visible),
      parent_(parent),
      initial_{args.caption, args.left, args.top, args.width, args.height, args.tabStop},
      hint_(args.hint),
      anchors_(args.anchors),
      font_(MergeFont(args.font, parent ? parent->Font() : FontSpec{L"MS Sans Serif", -11})),
      color_(args.color.value_or(parent ? parent->Color() : clBtnFace)) {
  SetTag(args.tag);
  if (parent_) {
    parent_->controls_.push_back(this);
    TForm* form = parent_->Form();
    id_ = args.id ? args.id : (form ? form->NextControlId() : 0);
  }
}

TControl::~TControl() {
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  if (hwnd_) {
    HWND h = hwnd_;
    Unbind();
    DestroyWindow(h);
  }
}

void TControl::Bind(HWND hwnd) {
  hwnd_ = hwnd;
  ControlTable()[hwnd] = this;
}

void TControl::Unbind() {
  if (!hwnd_) return;
  ControlTable().erase(hwnd_);
  if (subclassed_) {
    // Only a procedure at the front can be taken out; behind another, ours passes messages on.
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(ZvSubclassProc))
      SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(originalProc_));
    else
      OrphanProcs()[hwnd_] = originalProc_;
  }
  subclassed_ = false;
  hwnd_ = nullptr;
}

void CopyBounds(const TControl* source, TControl* target) {
  target->SetBounds(source->Left(), source->Top(), source->Width(), source->Height());
}

TForm* TControl::Form() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

DWORD TControl::CommonStyle(bool tabStopByDefault) const {
  DWORD style = 0;
  if (visible_) style |= WS_VISIBLE;
  if (!enabled_) style |= WS_DISABLED;
  if (initial_.tabStop.value_or(tabStopByDefault)) style |= WS_TABSTOP;
  return style;
}

void TControl::CreateStandard(const wchar_t* windowClass, DWORD style, DWORD exStyle) {
  if (!parent_ || !parent_->Handle()) throw AppError(L"A control needs a parent window");
  HWND h = CreateWindowExW(exStyle, windowClass, initial_.caption.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS,
                           initial_.left, initial_.top, initial_.width, initial_.height, parent_->Handle(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
  if (!h) ThrowCreateError(windowClass);
  Bind(h);
  originalProc_ =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ZvSubclassProc)));
  subclassed_ = originalProc_ != nullptr;
  ApplyFont();
  parent_->KeepBackdropsBehind();
  if (TForm* form = Form(); form && !hint_.empty()) form->UpdateHint(this);
}

void TControl::MakeBackdrop() {
  backdrop_ = true;
  if (parent_) parent_->KeepBackdropsBehind();
}

void TControl::RegisterOwnClass(const wchar_t* windowClass, bool dialogLike, UINT classStyle) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), windowClass, &wc)) return;
  wc.style = classStyle;
  wc.lpfnWndProc = ZvWindowProc;
  wc.cbWndExtra = dialogLike ? DLGWINDOWEXTRA : 0;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = windowClass;
  if (!RegisterClassExW(&wc)) ThrowCreateError(windowClass);
}

void TControl::CreateOwn(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND owner) {
  HWND parentHwnd = parent_ ? parent_->Handle() : owner;
  if (parent_) style |= WS_CHILD | WS_CLIPSIBLINGS;
  HMENU menuOrId = parent_ ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)) : nullptr;
  HWND h = CreateWindowExW(exStyle, windowClass, initial_.caption.c_str(), style, initial_.left, initial_.top,
                           initial_.width, initial_.height, parentHwnd, menuOrId, GetModuleHandleW(nullptr), this);
  if (!h) ThrowCreateError(windowClass);
  dialogLike_ = IsDialogLikeClass(h);
  if (parent_) {
    ApplyFont();
    parent_->KeepBackdropsBehind();
  }
  if (TForm* form = Form(); form && form != this && !hint_.empty()) form->UpdateHint(this);
}

LRESULT TControl::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (subclassed_) return CallWindowProcW(originalProc_, hwnd_, msg, wp, lp);
  if (dialogLike_) return DefDlgProcW(hwnd_, msg, wp, lp);
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT TControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        TControl* child = FromHandle(reinterpret_cast<HWND>(lp));
        if (child && child != this && child->HandleCommand(HIWORD(wp))) return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lp);
      TControl* child = FromHandle(header->hwndFrom);
      LRESULT result = 0;
      if (child && child != this && child->HandleNotify(header, result)) return result;
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
      TControl* child = FromHandle(reinterpret_cast<HWND>(lp));
      if (child && child != this) return reinterpret_cast<LRESULT>(child->HandleCtlColor(reinterpret_cast<HDC>(wp)));
      break;
    }
    case WM_SIZE: {
      const LRESULT r = DefaultProc(msg, wp, lp);
      if (wp == SIZE_MINIMIZED || !hwnd_) return r;
      Resized();
      RECT rc = {};
      GetClientRect(hwnd_, &rc);
      // Some controls see WM_SIZE more than once per change (the status bar places itself).
      if (rc.right != resizedWidth_ || rc.bottom != resizedHeight_) {
        resizedWidth_ = rc.right;
        resizedHeight_ = rc.bottom;
        if (OnResize) OnResize(this);
      }
      return r;
    }
    default:
      break;
  }
  return DefaultProc(msg, wp, lp);
}

bool TControl::HandleCommand(WORD) { return false; }
bool TControl::HandleNotify(NMHDR*, LRESULT&) { return false; }

HBRUSH TControl::HandleCtlColor(HDC dc) {
  SetTextColor(dc, ColorToRGB(font_.color));
  SetBkColor(dc, ColorToRGB(color_));
  return BackgroundBrush();
}

HBRUSH TControl::BackgroundBrush() {
  if (!brush_ || brushColor_ != color_) {
    brush_.reset(CreateSolidBrush(ColorToRGB(color_)));
    brushColor_ = color_;
  }
  return brush_.get();
}

void TControl::ApplyFont() {
  if (hwnd_) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetSharedFont(font_)), TRUE);
}

void TControl::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

static RECT BoundsInParent(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
  if (parent) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

int TControl::Left() const { return hwnd_ ? BoundsInParent(hwnd_).left : initial_.left; }
int TControl::Top() const { return hwnd_ ? BoundsInParent(hwnd_).top : initial_.top; }
int TControl::Width() const {
  if (!hwnd_) return initial_.width;
  const RECT r = BoundsInParent(hwnd_);
  return r.right - r.left;
}
int TControl::Height() const {
  if (!hwnd_) return initial_.height;
  const RECT r = BoundsInParent(hwnd_);
  return r.bottom - r.top;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (hwnd_) SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring TControl::Caption() const {
  if (!hwnd_) return initial_.caption;
  const int n = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(hwnd_, &text[0], n + 1);
  text.resize(static_cast<size_t>(std::max(got, 0)));
  return text;
}

void TControl::SetCaption(const std::wstring& text) {
  if (hwnd_) SetWindowTextW(hwnd_, text.c_str());
}

void TControl::SetHint(const std::wstring& hint) {
  hint_ = hint;
  if (TForm* form = Form(); form && form != this) form->UpdateHint(this);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void TControl::SetFont(const FontSpec& font) {
  font_ = font;
  ApplyFont();
  Invalidate();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::ParentResized(int dw, int dh) {
  int left = Left(), top = Top(), width = Width(), height = Height();
  if (anchors_ & akRight) {
    if (anchors_ & akLeft) width += dw; else left += dw;
  }
  if (anchors_ & akBottom) {
    if (anchors_ & akTop) height += dh; else top += dh;
  }
  if (left != Left() || top != Top() || width != Width() || height != Height()) SetBounds(left, top, width, height);
}

TWinControl::TWinControl(TComponent* owner, TWinControl* parent, const ControlArgs& args)
    : TControl(owner, parent, args) {}

TWinControl::~TWinControl() {
  // Children whose objects outlive this one lose their window with ours.
  for (TControl* c : controls_) c->parent_ = nullptr;
}

int TWinControl::ClientWidth() const {
  RECT r = {};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r.right;
}

int TWinControl::ClientHeight() const {
  RECT r = {};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r.bottom;
}

void TWinControl::RememberClientSize() {
  lastClientWidth_ = ClientWidth();
  lastClientHeight_ = ClientHeight();
}

void TWinControl::KeepBackdropsBehind() {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->backdrop_ && (*it)->hwnd_)
      SetWindowPos((*it)->hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::Resized() {
  const int w = ClientWidth(), h = ClientHeight();
  const int dw = w - lastClientWidth_, dh = h - lastClientHeight_;
  lastClientWidth_ = w;
  lastClientHeight_ = h;
  if (dw == 0 && dh == 0) return;
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children) c->ParentResized(dw, dh);
}
