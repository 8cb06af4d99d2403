// Forms: top-level windows with a fixed border, their own font and colour, and the events the
// programs hook into (create, show, activate, close), shown modelessly or modally.
#pragma once
#include <functional>
#include <string>

#include "control.h"

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum class TFormBorderStyle { bsSingle, bsDialog, bsSizeable };
enum class TPosition { poDesigned, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6,
              mrNo = 7;

struct FormArgs {
  std::wstring name;
  std::wstring caption;
  int clientWidth = 400;
  int clientHeight = 300;
  int tag = 0;
  TFormBorderStyle borderStyle = TFormBorderStyle::bsSingle;
  TBorderIcons borderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition position = TPosition::poDesigned;
  FontSpec font = {L"MS Sans Serif", -11, false, clWindowText};
  TColor color = clBtnFace;
  bool showHint = false;
  std::wstring hint;
};

class TButton;

class TForm : public TWinControl {
 public:
  explicit TForm(const FormArgs& args);
  ~TForm() override;

  std::function<void(TComponent* sender)> OnCreate, OnShow, OnActivate;
  std::function<void(TComponent* sender, TCloseAction& action)> OnClose;

  // Runs OnCreate; Application.CreateForm calls it once the form and its components exist.
  void DoCreate();

  // Shows the window (OnShow first) and activates it.
  void Show();
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  // Closes as the close box does: OnClose decides (caNone keeps the window); closing the main
  // form ends the application; a modal form ends its modal loop with mrCancel.
  void Close();
  // Shows the form modally: the program's other windows are disabled until a button with a
  // modal result or Close ends it. Returns the modal result.
  int ShowModal();
  // True while ShowModal runs its loop (tests answer a dialog only once it is up).
  bool InModalLoop() const { return modal_; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  void SetClientWidth(int width);
  void SetClientHeight(int height);
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  // Gives the window the program's icon resource Name, in the large and the small size.
  void SetIconResource(const wchar_t* name);

  bool ShowHint() const { return showHint_; }
  // Registers or refreshes the tooltip of Control from its hint.
  void UpdateHint(TControl* control);

  // The control that gets the focus when the form shows (null: the first tab stop).
  void SetActiveControl(TControl* control) { activeControl_ = control; }
  // The buttons that Enter and Escape press (see DialogKey).
  void SetDefaultButton(TButton* button) { defaultButton_ = button; }
  void SetCancelButton(TButton* button) { cancelButton_ = button; }
  // Enter presses the focused button, else the default button; Escape the cancel button.
  // Returns false when the key is left to the dialog manager.
  bool DialogKey(UINT key);

  int NextControlId() { return nextControlId_++; }

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Center();
  void FocusFirst();
  void FireActivate();

  TPosition position_;
  bool showHint_;
  TWindowState windowState_ = TWindowState::wsNormal;
  int modalResult_ = mrNone;
  bool modal_ = false;
  int nextControlId_ = 0x4000;  // clear of the ids the programs give their controls
  HWND tooltip_ = nullptr;
  TControl* activeControl_ = nullptr;
  TButton* defaultButton_ = nullptr;
  TButton* cancelButton_ = nullptr;
};
