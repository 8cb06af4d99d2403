#include "stdctrls.h"

#include <commctrl.h>

#include "errors.h"
#include "fileutil.h"
#include "form.h"
#include "imagelist.h"
#include "textfile.h"

TComponent* OwnerFor(TWinControl* parent) {
  if (!parent) throw AppError(L"A control needs a parent");
  TForm* form = parent->Form();
  return form ? static_cast<TComponent*>(form) : parent;
}

bool ReadFileIfPossible(const std::wstring& path, std::string& bytes) {
  try {
    bytes = ReadWholeFile(path);
    return true;
  } catch (const AppError&) {
    return false;
  }
}

// ---- buttons

TCustomButton::TCustomButton(const ControlArgs& args, bool isDefault, TImageList* images, int imageIndex)
    : TControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(L"BUTTON", CommonStyle(true) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0);
  if (images) SetGlyph(images, imageIndex);
}

void TCustomButton::SetGlyph(TImageList* images, int index) {
  UniqueIcon icon;
  if (images && index >= 0) icon.reset(ImageList_GetIcon(images->Handle(), index, ILD_NORMAL));
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_ICON | BS_CENTER | BS_VCENTER);
  if (icon) style |= BS_ICON | BS_CENTER | BS_VCENTER;
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon.get()));
  glyph_ = std::move(icon);
  Invalidate();
}

TCustomButton::~TCustomButton() {
  if (hwnd_) SendMessageW(hwnd_, BM_SETIMAGE, IMAGE_ICON, 0);
}

bool TCustomButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (IsWindowEnabled(hwnd_)) Click();
  return true;
}

TButton::TButton(const ControlArgs& args, const ButtonArgs& button)
    : TCustomButton(args, button.isDefault, button.images, button.imageIndex),
      modalResult_(button.modalResult),
      default_(button.isDefault) {
  if (TForm* form = Form()) {
    if (button.isDefault) form->SetDefaultButton(this);
    if (button.isCancel) form->SetCancelButton(this);
  }
}

void TButton::Click() {
  if (modalResult_ != mrNone)
    if (TForm* form = Form()) form->SetModalResult(modalResult_);
  TControl::Click();
}

// ---- check box and radio button

TCheckBox::TCheckBox(const ControlArgs& args, const CheckArgs& check)
    : TControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(L"BUTTON", CommonStyle(true) | BS_AUTOCHECKBOX, 0);
  if (check.checked) SendMessageW(hwnd_, BM_SETCHECK, BST_CHECKED, 0);
}

bool TCheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
  if (Checked() == checked) return;
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  Click();
}

bool TCheckBox::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (IsWindowEnabled(hwnd_)) Click();  // the button has toggled itself
  return true;
}

TRadioButton::TRadioButton(const ControlArgs& args, const CheckArgs& check)
    : TControl(OwnerFor(args.parent), args.parent, args) {
  // Not an automatic radio button: the check and the siblings are handled here, the same way
  // for clicks and for the program setting Checked.
  CreateStandard(L"BUTTON", CommonStyle(true) | BS_RADIOBUTTON, 0);
  if (check.checked) SetChecked(true);
}

bool TRadioButton::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TRadioButton::SetChecked(bool checked) {
  if (Checked() == checked) return;
  SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!checked) return;
  if (TWinControl* parent = Parent()) {
    for (TControl* c : parent->Controls()) {
      auto* sibling = dynamic_cast<TRadioButton*>(c);
      if (sibling && sibling != this) sibling->SetChecked(false);
    }
  }
  Click();
}

bool TRadioButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (IsWindowEnabled(hwnd_)) SetChecked(true);
  return true;
}

// ---- labels

namespace {
DWORD LabelStyle(const LabelArgs& a) {
  if (!a.wordWrap && a.alignment == TAlignment::taLeftJustify) return SS_LEFTNOWORDWRAP;
  switch (a.alignment) {
    case TAlignment::taCenter: return SS_CENTER;
    case TAlignment::taRightJustify: return SS_RIGHT;
    default: return SS_LEFT;
  }
}
}  // namespace

TCustomLabel::TCustomLabel(TComponent* owner, TWinControl* parent, const ControlArgs& args, const LabelArgs& label)
    : TControl(owner, parent, args),
      autoSize_(label.autoSize),
      transparent_(label.transparent),
      wordWrap_(label.wordWrap) {
  CreateStandard(L"STATIC", CommonStyle(false) | LabelStyle(label), 0);
  AdjustSize();
}

void TCustomLabel::SetCaption(const std::wstring& text) {
  if (transparent_ && hwnd_ && Parent()) {
    // What shows through must be repainted where the old text stood.
    RECT r;
    GetWindowRect(hwnd_, &r);
    MapWindowPoints(nullptr, Parent()->Handle(), reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(Parent()->Handle(), &r, TRUE);
  }
  TControl::SetCaption(text);
  AdjustSize();
}

void TCustomLabel::SetFont(const FontSpec& font) {
  TControl::SetFont(font);
  AdjustSize();
}

void TCustomLabel::AdjustSize() {
  if (!autoSize_ || !hwnd_) return;
  std::wstring text = Caption();
  if (text.empty()) text = L" ";  // an empty label keeps the height of one line
  WindowDC dc(hwnd_);
  SelectInDC font(dc.get(), GetSharedFont(Font()));
  RECT r = {0, 0, wordWrap_ ? Width() : 0, 0};
  DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_NOCLIP | DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0));
  const int width = wordWrap_ ? Width() : r.right;
  if (width != Width() || r.bottom != Height()) {
    SetBounds(Left(), Top(), width, r.bottom);
    SizeChanged();
  }
}

HBRUSH TCustomLabel::HandleCtlColor(HDC dc) {
  if (!transparent_) return TControl::HandleCtlColor(dc);
  SetTextColor(dc, ColorToRGB(Font().color));
  SetBkMode(dc, TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

TLabel::TLabel(const ControlArgs& args, const LabelArgs& label)
    : TCustomLabel(OwnerFor(args.parent), args.parent, args, label) {}

TStaticText::TStaticText(const ControlArgs& args, const StaticTextArgs& text)
    : TControl(OwnerFor(args.parent), args.parent, args), alignment_(text.alignment) {
  DWORD style = CommonStyle(false);
  switch (text.alignment) {
    case TAlignment::taCenter: style |= SS_CENTER; break;
    case TAlignment::taRightJustify: style |= SS_RIGHT; break;
    default: style |= SS_LEFT; break;
  }
  if (text.sunken) style |= SS_SUNKEN;
  CreateStandard(L"STATIC", style, 0);
}

// ---- group box

TGroupBox::TGroupBox(const ControlArgs& args) : TWinControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(L"BUTTON", CommonStyle(false) | BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  RememberClientSize();
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    // The group box holds the page's controls, so it paints its own background.
    RECT r;
    GetClientRect(hwnd_, &r);
    FillRect(reinterpret_cast<HDC>(wp), &r, BackgroundBrush());
    return 1;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

// ---- edits

TCustomEdit::TCustomEdit(const ControlArgs& args, const EditArgs& edit, DWORD extraStyle)
    : TControl(OwnerFor(args.parent), args.parent, args), alignment_(edit.alignment) {
  if (!args.color) SetColor(clWindow);
  DWORD style = CommonStyle(true) | extraStyle;
  if (!(extraStyle & ES_MULTILINE)) style |= ES_AUTOHSCROLL;
  if (edit.readOnly) style |= ES_READONLY;
  if (edit.alignment == TAlignment::taRightJustify) style |= ES_RIGHT;
  if (edit.alignment == TAlignment::taCenter) style |= ES_CENTER;
  CreateStandard(L"EDIT", style, WS_EX_CLIENTEDGE);
}

bool TCustomEdit::ReadOnly() const { return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & ES_READONLY) != 0; }

namespace {
ControlArgs BoundLabelArgs(const ControlArgs& edit, const LabeledEditArgs& own) {
  ControlArgs a;
  a.parent = edit.parent;
  a.name = edit.name.empty() ? std::wstring() : edit.name + L"Label";
  a.caption = own.labelCaption;
  a.id = own.labelId;
  a.visible = edit.visible;
  a.enabled = edit.enabled;
  a.left = edit.left;
  a.top = edit.top;
  return a;
}

ControlArgs WithEditHeight(ControlArgs a) {
  if (a.height == 0) a.height = 21;
  return a;
}
}  // namespace

TBoundLabel::TBoundLabel(TLabeledEdit* edit, const ControlArgs& args)
    : TCustomLabel(edit, args.parent, args, {}), edit_(edit) {}

void TBoundLabel::SizeChanged() {
  if (edit_) edit_->PlaceLabel();
}

TLabeledEdit::TLabeledEdit(const ControlArgs& args, const LabeledEditArgs& edit)
    : TCustomEdit(WithEditHeight(args), {.readOnly = edit.readOnly, .alignment = edit.alignment}, 0),
      position_(edit.labelPosition) {
  label_ = new TBoundLabel(this, BoundLabelArgs(args, edit));
  PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
  if (!label_ || !hwnd_) return;
  const int lw = label_->Width(), lh = label_->Height();
  if (position_ == TLabelPosition::lpAbove)
    label_->SetBounds(Left(), Top() - lh - kLabelSpacing, lw, lh);
  else
    label_->SetBounds(Left() - lw - kLabelSpacing, Top() + (Height() - lh) / 2, lw, lh);
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
  TCustomEdit::SetBounds(left, top, width, height);
  PlaceLabel();
}

void TLabeledEdit::SetEnabled(bool enabled) {
  TCustomEdit::SetEnabled(enabled);
  if (label_) label_->SetEnabled(enabled);
}

void TLabeledEdit::SetVisible(bool visible) {
  TCustomEdit::SetVisible(visible);
  if (label_) label_->SetVisible(visible);
}

// ---- memo

namespace {
DWORD MemoStyle(TScrollStyle s) {
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth) style |= WS_VSCROLL;
  if (s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  return style;
}
}  // namespace

TMemo::TMemo(const ControlArgs& args, const MemoArgs& memo)
    : TCustomEdit(args, {.readOnly = memo.readOnly, .alignment = memo.alignment}, MemoStyle(memo.scrollBars)) {}

StringList TMemo::Lines() const { return SplitTextLines(Text()); }

void TMemo::SetLines(const StringList& lines) { SetText(JoinTextLines(lines)); }

bool TMemo::LoadLinesFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileIfPossible(path, bytes)) return false;
  SetLines(SplitTextLines(DecodeTextBytes(bytes)));
  return true;
}
