// The standard controls: buttons, check boxes, radio buttons, labels, static texts, group boxes
// and edits. Each is a real Win32 control, so its caption answers WM_GETTEXT.
#pragma once
#include <string>

#include "control.h"
#include "textutil.h"

class TImageList;

struct ButtonArgs {
  int modalResult = 0;           // handed to the form by a click; 0 (mrNone) hands none
  bool isDefault = false;        // Enter presses it
  bool isCancel = false;         // Escape presses it
  TImageList* images = nullptr;  // glyph source
  int imageIndex = -1;
};

// A tool button ends no modal loop and is neither the form's default nor its cancel button.
struct SpeedButtonArgs {
  TImageList* images = nullptr;  // glyph source
  int imageIndex = -1;
};

// Check boxes and radio buttons.
struct CheckArgs {
  bool checked = false;
};

struct LabelArgs {
  bool autoSize = true;      // sized to its text
  bool transparent = false;  // the parent shows through
  bool wordWrap = false;
  TAlignment alignment = TAlignment::taLeftJustify;
};

struct StaticTextArgs {
  TAlignment alignment = TAlignment::taLeftJustify;
  bool sunken = false;  // a sunken border
};

struct EditArgs {
  bool readOnly = false;
  TAlignment alignment = TAlignment::taLeftJustify;
};

enum class TLabelPosition { lpAbove, lpLeft };

struct LabeledEditArgs {
  bool readOnly = false;
  TAlignment alignment = TAlignment::taLeftJustify;
  TLabelPosition labelPosition = TLabelPosition::lpAbove;
  std::wstring labelCaption{};
  int labelId = 0;  // the label's control id; 0 takes the form's next free one
};

struct MemoArgs {
  bool readOnly = false;
  TAlignment alignment = TAlignment::taLeftJustify;
  TScrollStyle scrollBars = TScrollStyle::ssNone;
};

// Push buttons of every flavour share their window and click handling.
class TCustomButton : public TControl {
 public:
  ~TCustomButton() override;
  // Shows image Index of Images in place of the caption; no list or a negative index removes it.
  void SetGlyph(TImageList* images, int index);

 protected:
  TCustomButton(const ControlArgs& args, bool isDefault, TImageList* images, int imageIndex);
  // A click notification from a disabled button can only come from a synthesized message;
  // it is ignored, as a user cannot press such a button.
  bool HandleCommand(WORD code) override;

 private:
  UniqueIcon glyph_;
};

class TButton : public TCustomButton {
 public:
  explicit TButton(const ControlArgs& args, const ButtonArgs& button = {});
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }
  bool Default() const { return default_; }
  // Hands the modal result (when not 0) to the form, then runs OnClick.
  void Click() override;

 private:
  int modalResult_;
  bool default_;
};

// A button with a glyph and caption; here a button like any other.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
};

// A flat tool button; here a push button.
class TSpeedButton : public TCustomButton {
 public:
  explicit TSpeedButton(const ControlArgs& args, const SpeedButtonArgs& button = {})
      : TCustomButton(args, false, button.images, button.imageIndex) {}
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(const ControlArgs& args, const CheckArgs& check = {});
  bool Checked() const;
  // Changing the state runs OnClick, as a click does.
  void SetChecked(bool checked);

 protected:
  bool HandleCommand(WORD code) override;
};

class TRadioButton : public TControl {
 public:
  explicit TRadioButton(const ControlArgs& args, const CheckArgs& check = {});
  bool Checked() const;
  // Checking unchecks the radio buttons of the same parent and runs OnClick.
  void SetChecked(bool checked);

 protected:
  bool HandleCommand(WORD code) override;
};

class TCustomLabel : public TControl {
 public:
  void SetCaption(const std::wstring& text) override;
  void SetFont(const FontSpec& font) override;
  bool AutoSize() const { return autoSize_; }
  bool Transparent() const { return transparent_; }
  // Sizes the label to its text when AutoSize is on (line breaks start new lines).
  void AdjustSize();

 protected:
  TCustomLabel(TComponent* owner, TWinControl* parent, const ControlArgs& args, const LabelArgs& label);
  HBRUSH HandleCtlColor(HDC dc) override;
  virtual void SizeChanged() {}

 private:
  bool autoSize_;
  bool transparent_;
  bool wordWrap_;
};

class TLabel : public TCustomLabel {
 public:
  explicit TLabel(const ControlArgs& args, const LabelArgs& label = {});
};

class TStaticText : public TControl {
 public:
  explicit TStaticText(const ControlArgs& args, const StaticTextArgs& text = {});
  TAlignment Alignment() const { return alignment_; }

 private:
  TAlignment alignment_;
};

class TGroupBox : public TWinControl {
 public:
  explicit TGroupBox(const ControlArgs& args);

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// A group box whose items the program does not change; only its caption is used.
class TRadioGroup : public TGroupBox {
 public:
  using TGroupBox::TGroupBox;
  StringList Items;
};

class TCustomEdit : public TControl {
 public:
  std::wstring Text() const { return Caption(); }
  void SetText(const std::wstring& text) { SetCaption(text); }
  bool ReadOnly() const;
  TAlignment Alignment() const { return alignment_; }

 protected:
  TCustomEdit(const ControlArgs& args, const EditArgs& edit, DWORD extraStyle);

 private:
  TAlignment alignment_;
};

class TEdit : public TCustomEdit {
 public:
  explicit TEdit(const ControlArgs& args, const EditArgs& edit = {}) : TCustomEdit(args, edit, 0) {}
};

class TLabeledEdit;

// The label of a labelled edit: owned by the edit, not by the form, so the form translation
// never visits it by itself.
class TBoundLabel : public TCustomLabel {
 public:
  TBoundLabel(TLabeledEdit* edit, const ControlArgs& args);

 protected:
  void SizeChanged() override;

 private:
  TLabeledEdit* edit_;
};

class TLabeledEdit : public TCustomEdit {
 public:
  explicit TLabeledEdit(const ControlArgs& args, const LabeledEditArgs& edit = {});
  TBoundLabel* EditLabel() const { return label_; }
  TLabelPosition LabelPosition() const { return position_; }
  void SetBounds(int left, int top, int width, int height) override;
  // The label is enabled, disabled, shown and hidden with the edit.
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void PlaceLabel();

 private:
  TLabelPosition position_;
  TBoundLabel* label_ = nullptr;
  static constexpr int kLabelSpacing = 3;
};

class TMemo : public TCustomEdit {
 public:
  explicit TMemo(const ControlArgs& args, const MemoArgs& memo = {});
  StringList Lines() const;
  void SetLines(const StringList& lines);
  // Replaces the lines by those of a text file (a byte-order mark selects UTF-8 or UTF-16,
  // otherwise the ANSI code page). Returns false, with the lines unchanged, when the file
  // cannot be read.
  bool LoadLinesFromFile(const std::wstring& path);
};

// The control that owns controls created with Parent: the form Parent is or lies on.
TComponent* OwnerFor(TWinControl* parent);

// Whole contents of a file; false, Bytes untouched, when it cannot be opened or read.
bool ReadFileIfPossible(const std::wstring& path, std::string& bytes);
