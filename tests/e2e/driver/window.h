// Windows of another process as a user meets them: found by process, class, caption, control ID
// or order; read through messages (which Windows and Wine carry across processes for the
// standard ones); worked by posted clicks, commands and keys.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "wait.h"

namespace zv::e2e {

// How long a message sent to another process may take before the driver gives up.
inline constexpr Millis kSendTimeout{5000};

// Equal captions, also when one of them marks its access key with '&' ("&Yes" and "Yes").
bool SameCaption(const std::wstring& a, const std::wstring& b);

class Window {
 public:
  Window() = default;
  explicit Window(HWND handle) : handle_(handle) {}
  HWND Handle() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  bool operator==(const Window& other) const { return handle_ == other.handle_; }
  bool Exists() const { return handle_ && IsWindow(handle_); }

  // Reading. Each throws DriverError when the window is gone or does not answer.
  std::wstring ClassName() const;
  std::wstring Text() const;  // WM_GETTEXT: captions, edit and rich-edit contents
  int Id() const;
  DWORD ProcessId() const;
  LONG_PTR Style() const;
  bool Enabled() const;  // IsWindowEnabled of the window itself
  bool Visible() const;  // IsWindowVisible: the window and all its parents
  int CheckState() const;  // BM_GETCHECK: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
  bool Checked() const { return CheckState() == BST_CHECKED; }
  int ProgressPos() const;  // PBM_GETPOS
  std::pair<int, int> ProgressRange() const;  // PBM_GETRANGE
  RECT Rect() const;            // screen coordinates
  RECT ClientRect() const;      // client coordinates: left and top are 0
  RECT ClientRectOnScreen() const;
  RECT BoundsInParent() const;  // in the client coordinates of the parent (or the screen)
  Window Parent() const;        // nothing for a top-level window
  Window Owner() const;
  Window TopLevel() const;      // the window itself when it is top-level

  // Finding children. The Child... calls throw when nothing matches; Find... return nothing.
  std::vector<Window> Descendants() const;  // EnumChildWindows: depth first, creation order
  std::vector<Window> Children() const;     // direct children only, creation order
  Window FindChild(int id) const;
  Window FindChild(const std::wstring& className, const std::wstring& caption) const;
  Window Child(int id) const;
  Window Child(const std::wstring& className, const std::wstring& caption) const;
  // The n-th descendant (from 0) of a class, in enumeration order.
  Window Child(const std::wstring& className, size_t index) const;

  // Waiting.
  void WaitText(const std::wstring& expected, Millis timeout = kDefaultTimeout) const;
  void WaitEnabled(bool enabled, Millis timeout = kDefaultTimeout) const;
  // After Click: the click is posted, and a state read at once can be answered before it.
  void WaitChecked(bool checked, Millis timeout = kDefaultTimeout) const;
  void WaitVisible(bool visible, Millis timeout = kDefaultTimeout) const;
  void WaitGone(Millis timeout = kDefaultTimeout) const;

  // Acting as a user would. Click refuses (throws) a control that a user could not click:
  // hidden, disabled, or in a window that a modal dialog has disabled.
  void Click() const;  // posts BM_CLICK: buttons, check boxes, radio buttons
  void PostCommand(int id, int notification = BN_CLICKED) const;  // WM_COMMAND as from child `id`
  void Close() const;     // posts WM_CLOSE
  void SysClose() const;  // posts WM_SYSCOMMAND SC_CLOSE (the close box / Alt+F4 path)
  void PressKey(UINT virtualKey) const;  // posts key down and up to this window
  // Posts the key to the control that has the keyboard focus in this window's thread
  // (GetGUIThreadInfo), or to this window when that is not known.
  void PressKeyOnFocus(UINT virtualKey) const;
  Window FocusedControl() const;
  // Raises the window above the others, so that a screen capture shows it.
  void BringToFront() const;

  // Sends a message with a bounded wait; throws DriverError when it times out or fails.
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
               Millis timeout = kSendTimeout) const;
  void Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  std::wstring Describe() const;  // for error texts: class, ID, caption

 private:
  HWND handle_ = nullptr;
};

// What top-level windows to look for.
struct WindowQuery {
  DWORD processId = 0;                 // 0: any process
  std::wstring className;              // empty: any class
  std::optional<std::wstring> caption; // exact caption (or the same but for '&')
  bool visibleOnly = true;
  // Whether the window has a visible owner. An owner that is itself hidden (the hidden
  // application window that owns every form of a program) does not count.
  enum class Owner { Any, None, Some } owner = Owner::Any;
  std::vector<HWND> except;            // windows to leave out, e.g. those already seen
};

std::vector<Window> FindTopLevel(const WindowQuery& query);  // in z-order, topmost first
Window WaitTopLevel(const WindowQuery& query, Millis timeout = kDefaultTimeout);

class Process;
// The program's main window: top-level, visible, of that process, without a visible owner.
// Pass the class or the caption where a dialog of the same kind may show at the same time.
Window WaitMainWindow(const Process& process, const std::wstring& className = L"",
                      const std::optional<std::wstring>& caption = std::nullopt,
                      Millis timeout = kDefaultTimeout);
// A dialog of the process: top-level, visible, of the class (the standard one by default).
Window WaitDialog(const Process& process, const std::wstring& className = L"#32770",
                  const std::optional<std::wstring>& caption = std::nullopt,
                  Millis timeout = kDefaultTimeout);
// Whether any visible top-level window of the process is left.
bool HasVisibleWindows(DWORD processId);

}  // namespace zv::e2e
