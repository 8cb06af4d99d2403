#include "fMyDialog.h"

#include "errors.h"

TfmMyDialog* fmMyDialog = nullptr;

namespace {
FormArgs DialogFormArgs() {
  FormArgs f;
  f.name = L"fmMyDialog";
  f.caption = L"fmMyDialog";
  f.clientWidth = 421;
  f.clientHeight = 98;
  f.borderStyle = TFormBorderStyle::bsDialog;
  f.borderIcons = 0;
  f.position = TPosition::poScreenCenter;
  f.font = {L"Tahoma", -11, false, clWindowText};
  return f;
}

ControlArgs DialogButton(TWinControl* parent, const wchar_t* name, int id, int left, const wchar_t* caption) {
  ControlArgs a;
  a.parent = parent;
  a.name = name;
  a.id = id;
  a.left = left;
  a.top = 65;
  a.width = 75;
  a.height = 25;
  a.caption = caption;
  a.anchors = akLeft | akBottom;
  a.visible = false;
  return a;
}
}  // namespace

TfmMyDialog::TfmMyDialog() : TForm(DialogFormArgs()) {
  ControlArgs image;
  image.parent = this;
  image.name = L"Image1";
  image.id = idMyDialogImage;
  image.left = 19;
  image.top = 8;
  image.width = 54;
  image.height = 49;
  Image1 = new TImage(image);

  ControlArgs label;
  label.parent = this;
  label.name = L"Label1";
  label.id = idMyDialogLabel;
  label.left = 103;
  label.top = 16;
  Label1 = new TLabel(label);

  // Creation order is tab order: Yes first, OK last.
  btYes = new TButton(DialogButton(this, L"btYes", idMyDialogYes, 103, L"&Yes"),
                      {.modalResult = mrYes, .isDefault = true});
  btNo = new TButton(DialogButton(this, L"btNo", idMyDialogNo, 184, L"&No"), {.modalResult = mrNo});
  btAbort = new TButton(DialogButton(this, L"btAbort", idMyDialogAbort, 266, L"&Abort"), {.modalResult = mrAbort});
  btOk = new TButton(DialogButton(this, L"btOk", idMyDialogOk, 184, L"&Ok"), {.modalResult = mrOk});
}

int ShowMyDialog(const std::wstring& caption, const std::wstring& text, DialogKind kind) {
  if (kind != dkError && kind != dkQuestion) return 0;
  if (!fmMyDialog) throw AppError(L"The message dialog has not been created");
  TfmMyDialog& d = *fmMyDialog;
  d.btYes->Hide();
  d.btNo->Hide();
  d.btAbort->Hide();
  d.btOk->Hide();
  d.SetCaption(caption);
  d.Label1->SetCaption(text);
  if (kind == dkError) {
    d.btOk->Show();
    d.Image1->SetIcon(LoadIconW(nullptr, IDI_HAND));
  } else {
    d.btYes->Show();
    d.btNo->Show();
    d.btAbort->Show();
    d.Image1->SetIcon(LoadIconW(nullptr, IDI_QUESTION));
  }
  return d.ShowModal();
}
