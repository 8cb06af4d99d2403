// Controls: components with a window. A control owns its window handle; standard Win32 controls
// are subclassed, our own kinds use our window class, and both routes end in TControl::WndProc.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "component.h"
#include "graphics.h"

class TForm;
class TWinControl;

// Edges a control keeps its distance to when its parent's client area changes size.
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Named arguments that every kind of control takes. What applies to one kind alone comes in that
// kind's own arguments, the constructor's second parameter, so that it cannot be set on another.
struct ControlArgs {
  TWinControl* parent = nullptr;
  std::wstring name{};
  int id = 0;  // control id; 0 takes the form's next free one (16384 upwards)
  int left = 0, top = 0, width = 0, height = 0;
  int tag = 0;
  std::wstring caption{};
  std::wstring hint{};
  TAnchors anchors = akLeft | akTop;
  std::optional<FontSpec> font{};   // unset: the parent's font
  std::optional<TColor> color{};    // unset: the kind's usual background
  bool visible = true;
  bool enabled = true;
  std::optional<bool> tabStop{};    // unset: the kind's usual
};

class TControl : public TComponent {
 public:
  ~TControl() override;

  // The control that owns Handle, or null for windows that are not ours.
  static TControl* FromHandle(HWND hwnd);

  HWND Handle() const { return hwnd_; }
  TWinControl* Parent() const { return parent_; }
  TForm* Form() const;  // the form this control lies on (itself for a form)
  int Id() const { return id_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
  void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
  void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
  void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }

  virtual std::wstring Caption() const;
  virtual void SetCaption(const std::wstring& text);
  const std::wstring& Hint() const { return hint_; }
  virtual void SetHint(const std::wstring& hint);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);
  // The control's own flag; it shows on screen only while its parents show too.
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors) { anchors_ = anchors; }
  const FontSpec& Font() const { return font_; }
  virtual void SetFont(const FontSpec& font);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  TNotifyEvent OnClick;
  TNotifyEvent OnResize;

  // Runs OnClick; buttons also hand their modal result to the form first.
  virtual void Click();

  // Moves or sizes the control by its anchors after the parent's client area grew by Dw, Dh.
  virtual void ParentResized(int dw, int dh);

 protected:
  TControl(TComponent* owner, TWinControl* parent, const ControlArgs& args);

  // Creates the window of a standard control class and subclasses it.
  void CreateStandard(const wchar_t* windowClass, DWORD style, DWORD exStyle);
  // Creates a window of our own class (see RegisterOwnClass) bound to this object.
  void CreateOwn(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND owner = nullptr);
  // Marks a control that lies behind every sibling that is not such a backdrop (pictures,
  // panels), whatever the creation order; new children are otherwise placed below older ones.
  void MakeBackdrop();
  // Registers one of our window classes; DialogLike classes get the dialog manager's defaults.
  static void RegisterOwnClass(const wchar_t* windowClass, bool dialogLike, UINT classStyle);

  // The message handler of this control; unhandled messages go to DefaultProc.
  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
  // Runs after the window's size has changed (not for minimising), before OnResize.
  virtual void Resized() {}

  // Notifications the parent reflects to the control they are about.
  virtual bool HandleCommand(WORD code);
  virtual bool HandleNotify(NMHDR* header, LRESULT& result);
  // WM_CTLCOLOR*: sets the DC's colours and gives the background brush.
  virtual HBRUSH HandleCtlColor(HDC dc);
  HBRUSH BackgroundBrush();

  // Window style bits for the common flags (visible, disabled, tab stop).
  DWORD CommonStyle(bool tabStopByDefault) const;
  void ApplyFont();
  void Invalidate();

  HWND hwnd_ = nullptr;
  bool enabled_ = true;
  bool visible_ = true;

 private:
  friend LRESULT Dispatch(TControl* control, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  friend LRESULT CALLBACK ZvWindowProc(HWND, UINT, WPARAM, LPARAM);
  friend class TWinControl;
  void Bind(HWND hwnd);
  void Unbind();

  TWinControl* parent_;
  // What the window is made with; only the bounds and the caption answer before it exists.
  struct Initial {
    std::wstring caption;
    int left = 0, top = 0, width = 0, height = 0;
    std::optional<bool> tabStop;
  } initial_;
  int id_ = 0;
  std::wstring hint_;
  TAnchors anchors_;
  FontSpec font_;
  TColor color_;
  UniqueBrush brush_;
  TColor brushColor_ = 0;
  int resizedWidth_ = -1, resizedHeight_ = -1;
  WNDPROC originalProc_ = nullptr;  // a standard control's own procedure, behind ours
  bool subclassed_ = false;
  bool dialogLike_ = false;
  bool backdrop_ = false;
};

// A control that can hold other controls (forms, group boxes, panels).
// Gives Target the left, top, width and height of Source: the wizards' pages share one place.
void CopyBounds(const TControl* source, TControl* target);

class TWinControl : public TControl {
 public:
  ~TWinControl() override;
  const std::vector<TControl*>& Controls() const { return controls_; }
  int ClientWidth() const;
  int ClientHeight() const;

 protected:
  TWinControl(TComponent* owner, TWinControl* parent, const ControlArgs& args);
  void Resized() override;
  // Takes the current client size as the base the anchors measure from.
  void RememberClientSize();
  // Puts the backdrop children under the others, the later created above the earlier.
  void KeepBackdropsBehind();

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
  int lastClientWidth_ = 0, lastClientHeight_ = 0;
};
