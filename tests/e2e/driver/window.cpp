#include "window.h"

#include <chrono>

#include <commctrl.h>

#include "started_process.h"
#include "syserror.h"

namespace zv::e2e {

namespace {

std::wstring WithoutAmpersands(const std::wstring& s) {
  std::wstring out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == L'&') {
      if (i + 1 < s.size() && s[i + 1] == L'&') out += s[++i];  // "&&" shows one '&'
      continue;
    }
    out += s[i];
  }
  return out;
}

void RequireWindow(HWND h, const char* operation) {
  if (!h || !IsWindow(h)) ThrowError(operation, L"", "the window does not exist (any more)");
}

}  // namespace

bool SameCaption(const std::wstring& a, const std::wstring& b) {
  return a == b || WithoutAmpersands(a) == WithoutAmpersands(b);
}

LRESULT Window::Send(UINT message, WPARAM wParam, LPARAM lParam, Millis timeout) const {
  RequireWindow(handle_, "SendMessage");
  DWORD_PTR result = 0;
  SetLastError(0);
  if (!SendMessageTimeoutW(handle_, message, wParam, lParam, SMTO_ABORTIFHUNG,
                           UINT(timeout.count()), &result)) {
    DWORD code = GetLastError();
    char operation[32];
    wsprintfA(operation, "SendMessage 0x%X", message);
    ThrowError(operation, Describe(),
               code ? Narrow(::SystemErrorText(code)) : "no answer");
  }
  return LRESULT(result);
}

void Window::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  RequireWindow(handle_, "PostMessage");
  if (!PostMessageW(handle_, message, wParam, lParam)) ThrowSystemError("PostMessage", Describe());
}

std::wstring Window::ClassName() const {
  RequireWindow(handle_, "GetClassName");
  wchar_t name[256];
  int n = GetClassNameW(handle_, name, 256);
  return std::wstring(name, size_t(n > 0 ? n : 0));
}

std::wstring Window::Text() const {
  LRESULT length = Send(WM_GETTEXTLENGTH);
  std::wstring text(size_t(length) + 1, L'\0');
  LRESULT got = Send(WM_GETTEXT, WPARAM(text.size()), LPARAM(text.data()));
  text.resize(size_t(got) < text.size() ? size_t(got) : text.size() - 1);
  return text;
}

int Window::Id() const {
  RequireWindow(handle_, "GetDlgCtrlID");
  return GetDlgCtrlID(handle_);
}

DWORD Window::ProcessId() const {
  DWORD pid = 0;
  GetWindowThreadProcessId(handle_, &pid);
  return pid;
}

LONG_PTR Window::Style() const {
  RequireWindow(handle_, "GetWindowLongPtr");
  return GetWindowLongPtrW(handle_, GWL_STYLE);
}

bool Window::Enabled() const {
  RequireWindow(handle_, "IsWindowEnabled");
  return IsWindowEnabled(handle_) != FALSE;
}

bool Window::Visible() const {
  RequireWindow(handle_, "IsWindowVisible");
  return IsWindowVisible(handle_) != FALSE;
}

int Window::CheckState() const { return int(Send(BM_GETCHECK)); }

int Window::ProgressPos() const { return int(Send(PBM_GETPOS)); }

std::pair<int, int> Window::ProgressRange() const {
  return {int(Send(PBM_GETRANGE, TRUE)), int(Send(PBM_GETRANGE, FALSE))};
}

RECT Window::Rect() const {
  RECT r{};
  if (!GetWindowRect(handle_, &r)) ThrowSystemError("GetWindowRect", Describe());
  return r;
}

RECT Window::ClientRect() const {
  RECT r{};
  if (!GetClientRect(handle_, &r)) ThrowSystemError("GetClientRect", Describe());
  return r;
}

RECT Window::ClientRectOnScreen() const {
  RECT r = ClientRect();
  MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT Window::BoundsInParent() const {
  RECT r = Rect();
  MapWindowPoints(nullptr, Parent().Handle(), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

Window Window::Parent() const {
  RequireWindow(handle_, "GetAncestor");
  HWND parent = GetAncestor(handle_, GA_PARENT);
  return Window(parent == GetDesktopWindow() ? nullptr : parent);
}

Window Window::Owner() const {
  RequireWindow(handle_, "GetWindow");
  return Window(GetWindow(handle_, GW_OWNER));
}

Window Window::TopLevel() const {
  RequireWindow(handle_, "GetAncestor");
  return Window(GetAncestor(handle_, GA_ROOT));
}

std::vector<Window> Window::Descendants() const {
  RequireWindow(handle_, "EnumChildWindows");
  std::vector<Window> found;
  EnumChildWindows(
      handle_,
      [](HWND h, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<Window>*>(list)->emplace_back(h);
        return TRUE;
      },
      LPARAM(&found));
  return found;
}

std::vector<Window> Window::Children() const {
  RequireWindow(handle_, "GetWindow");
  std::vector<Window> found;
  for (HWND h = GetWindow(handle_, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) found.emplace_back(h);
  return found;
}

Window Window::FindChild(int id) const {
  for (const Window& w : Descendants())
    if (w.Exists() && GetDlgCtrlID(w.Handle()) == id) return w;
  return {};
}

Window Window::FindChild(const std::wstring& className, const std::wstring& caption) const {
  for (const Window& w : Descendants()) {
    if (!w.Exists() || _wcsicmp(w.ClassName().c_str(), className.c_str()) != 0) continue;
    if (SameCaption(w.Text(), caption)) return w;
  }
  return {};
}

Window Window::Child(int id) const {
  Window w = FindChild(id);
  if (!w) ThrowError("find control", Describe(), "no child with ID " + std::to_string(id));
  return w;
}

Window Window::Child(const std::wstring& className, const std::wstring& caption) const {
  Window w = FindChild(className, caption);
  if (!w)
    ThrowError("find control", Describe(),
               "no child " + Narrow(className) + " \"" + Narrow(caption) + "\"");
  return w;
}

Window Window::Child(const std::wstring& className, size_t index) const {
  size_t seen = 0;
  for (const Window& w : Descendants())
    if (_wcsicmp(w.ClassName().c_str(), className.c_str()) == 0 && seen++ == index) return w;
  ThrowError("find control", Describe(),
             "no " + Narrow(className) + " number " + std::to_string(index));
}

void Window::WaitText(const std::wstring& expected, Millis timeout) const {
  std::wstring last;
  bool ok = PollUntil([&] { return (last = Text()) == expected; }, timeout);
  if (!ok)
    ThrowError("wait for text", Describe(),
               "wanted \"" + Narrow(expected) + "\", still \"" + Narrow(last) + "\"");
}

void Window::WaitEnabled(bool enabled, Millis timeout) const {
  WaitFor([&] { return Enabled() == enabled; },
          Narrow(Describe()) + (enabled ? " to be enabled" : " to be disabled"), timeout);
}

void Window::WaitChecked(bool checked, Millis timeout) const {
  WaitFor([&] { return Checked() == checked; },
          Narrow(Describe()) + (checked ? " to be checked" : " to be unchecked"), timeout);
}

void Window::WaitVisible(bool visible, Millis timeout) const {
  WaitFor([&] { return Visible() == visible; },
          Narrow(Describe()) + (visible ? " to show" : " to hide"), timeout);
}

void Window::WaitGone(Millis timeout) const {
  std::string what = Narrow(Describe()) + " to close";
  WaitFor([&] { return !Exists() || !IsWindowVisible(handle_); }, what, timeout);
}

void Window::Click() const {
  RequireWindow(handle_, "click");
  if (!IsWindowVisible(handle_)) ThrowError("click", Describe(), "the control is not visible");
  if (!IsWindowEnabled(handle_)) ThrowError("click", Describe(), "the control is disabled");
  if (!IsWindowEnabled(GetAncestor(handle_, GA_ROOT)))
    ThrowError("click", Describe(), "its window is disabled (a modal dialog is open?)");
  Post(BM_CLICK);
}

void Window::PostCommand(int id, int notification) const {
  HWND from = nullptr;
  if (Window child = FindChild(id)) from = child.Handle();
  Post(WM_COMMAND, MAKEWPARAM(id, notification), LPARAM(from));
}

void Window::Close() const { Post(WM_CLOSE); }

void Window::SysClose() const { Post(WM_SYSCOMMAND, SC_CLOSE); }

void Window::PressKey(UINT virtualKey) const {
  LPARAM scan = LPARAM(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  Post(WM_KEYDOWN, virtualKey, 1 | scan);
  Post(WM_KEYUP, virtualKey, 1 | scan | LPARAM(0xC0000000u));
}

Window Window::FocusedControl() const {
  RequireWindow(handle_, "GetGUIThreadInfo");
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(handle_, nullptr), &info)) return {};
  return Window(info.hwndFocus);
}

void Window::PressKeyOnFocus(UINT virtualKey) const {
  Window focus = FocusedControl();
  (focus ? focus : *this).PressKey(virtualKey);
}

void Window::BringToFront() const {
  RequireWindow(handle_, "SetWindowPos");
  SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

std::wstring Window::Describe() const {
  if (!handle_) return L"no window";
  if (!IsWindow(handle_)) return L"a window that is gone";
  wchar_t name[256] = L"";
  GetClassNameW(handle_, name, 256);
  std::wstring out = name;
  if (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD)
    out += L" #" + std::to_wstring(GetDlgCtrlID(handle_));
  wchar_t caption[128] = L"";
  // GetWindowText: no message to a window that may be the one not answering.
  GetWindowTextW(handle_, caption, 128);
  if (caption[0]) out += std::wstring(L" \"") + caption + L"\"";
  return out;
}

std::vector<Window> FindTopLevel(const WindowQuery& query) {
  struct Search {
    const WindowQuery* query;
    std::vector<Window> found;
  } search{&query, {}};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(p);
        const WindowQuery& q = *s.query;
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (q.processId && pid != q.processId) return TRUE;
        if (q.visibleOnly && !IsWindowVisible(h)) return TRUE;
        for (HWND e : q.except)
          if (e == h) return TRUE;
        HWND owner = GetWindow(h, GW_OWNER);
        if (owner && !IsWindowVisible(owner)) owner = nullptr;
        if ((q.owner == WindowQuery::Owner::None && owner) ||
            (q.owner == WindowQuery::Owner::Some && !owner))
          return TRUE;
        Window w(h);
        if (!q.className.empty() && _wcsicmp(w.ClassName().c_str(), q.className.c_str()) != 0)
          return TRUE;
        if (q.caption) {
          wchar_t caption[512] = L"";
          GetWindowTextW(h, caption, 512);  // top-level captions need no message
          if (!SameCaption(caption, *q.caption)) return TRUE;
        }
        s.found.push_back(w);
        return TRUE;
      },
      LPARAM(&search));
  return search.found;
}

Window WaitTopLevel(const WindowQuery& query, Millis timeout) {
  std::string what = "a window";
  if (!query.className.empty()) what += " of class " + Narrow(query.className);
  if (query.caption) what += " titled \"" + Narrow(*query.caption) + "\"";
  if (query.processId) what += " of process " + std::to_string(query.processId);
  auto found = WaitFor(
      [&]() -> Window {
        auto all = FindTopLevel(query);
        return all.empty() ? Window() : all.front();
      },
      what, timeout);
  return found;
}

Window WaitMainWindow(const Process& process, const std::wstring& className,
                      const std::optional<std::wstring>& caption, Millis timeout) {
  WindowQuery query;
  query.processId = process.Id();
  query.className = className;
  query.caption = caption;
  query.owner = WindowQuery::Owner::None;
  Window main = WaitTopLevel(query, timeout);
  // A click that arrives while the window is still being activated can lose the button's
  // mouse capture and with it the click: let the program reach its message loop and take the
  // foreground first.
  WaitForInputIdle(process.Handle(), DWORD(timeout.count()));
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (GetForegroundWindow() != main.Handle() && std::chrono::steady_clock::now() < deadline)
    Sleep(20);
  Sleep(100);  // the deferred activation message the forms post to themselves
  return main;
}

Window WaitDialog(const Process& process, const std::wstring& className,
                  const std::optional<std::wstring>& caption, Millis timeout) {
  WindowQuery query;
  query.processId = process.Id();
  query.className = className;
  query.caption = caption;
  return WaitTopLevel(query, timeout);
}

bool HasVisibleWindows(DWORD processId) {
  WindowQuery query;
  query.processId = processId;
  return !FindTopLevel(query).empty();
}

}  // namespace zv::e2e
