#include "fUninstallMain.h"

#include "application.h"
#include "fMyDialog.h"
#include "langblock.h"
#include "language.h"
#include "privileges.h"
#include "probe.h"
#include "textutil.h"
#include "translate.h"
#include "uSetupUninstall.h"
#include "uUninstallConst.h"

TfmSetupMain* fmSetupMain = nullptr;
int SetupStep = 0;

namespace {

FormArgs MainFormArgs() {
  FormArgs f;
  f.name = L"fmSetupMain";
  f.clientWidth = 807;  // design size; FormCreate narrows it
  f.clientHeight = 310;
  f.borderStyle = TFormBorderStyle::bsSingle;
  f.borderIcons = biSystemMenu | biMinimize;
  f.position = TPosition::poScreenCenter;
  f.font = {L"MS Sans Serif", -11, false, clWindowText};
  f.color = clBtnFace;
  return f;
}

ControlArgs Place(TWinControl* parent, const wchar_t* name, int id, int left, int top, int width,
                  int height) {
  ControlArgs a;
  a.parent = parent;
  a.name = name;
  a.id = id;
  a.left = left;
  a.top = top;
  a.width = width;
  a.height = height;
  return a;
}

ControlArgs WizardButton(TWinControl* parent, const wchar_t* name, int id, int left, int tag,
                         const wchar_t* caption) {
  ControlArgs a = Place(parent, name, id, left, 245, 75, 25);
  a.tag = tag;
  a.caption = caption;
  a.anchors = akLeft | akBottom;
  return a;
}

}  // namespace

TfmSetupMain::TfmSetupMain() : TForm(MainFormArgs()) {
  // Creation order is the order of the form's components, which the translation follows.
  ControlArgs head = Place(this, L"imHead", idUnHead, 8, 4, 584, 70);
  head.stretch = true;
  imHead = new TImage(head);
  imHead->LoadFromResource(L"HEADER");

  ControlArgs step = Place(this, L"laStepDisplay", idUnStepDisplay, 24, 28, 85, 16);
  step.caption = L"Step Anzeige";
  step.font = FontSpec{L"Arial", -13, true, clWindowText};
  // Lies on the header picture, whose left part is white: a white label shows no edge there.
  step.color = clWhite;
  laStepDisplay = new TLabel(step);

  ControlArgs imageLine = Place(this, L"paImageTrenner", idUnImageTrenner, -2, 80, 809, 2);
  imageLine.anchors = akLeft | akTop | akRight;
  paImageTrenner = new TPanel(imageLine);

  gbPage1 = new TGroupBox([&] {
    ControlArgs a = Place(this, L"gbPage1", idUnPage1, 8, 88, 334, 121);
    a.tag = 100;
    return a;
  }());
  ControlArgs intro = Place(gbPage1, L"stIntro", idUnIntro, 8, 24, 317, 58);
  intro.alignment = TAlignment::taCenter;
  intro.sunken = true;
  intro.autoSize = false;
  intro.font = FontSpec{L"MS Sans Serif", -13, true, clWindowText};
  stIntro = new TStaticText(intro);

  gbPage2 = new TGroupBox([&] {
    ControlArgs a = Place(this, L"gbPage2", idUnPage2, 348, 88, 337, 121);
    a.tag = 200;
    return a;
  }());
  ControlArgs progress = Place(gbPage2, L"leFortschritt", idUnFortschritt, 11, 45, 315, 21);
  progress.tag = 2011;
  progress.readOnly = true;
  progress.color = clBtnFace;
  progress.labelCaption = L"Fortschritt";
  progress.labelId = idUnFortschrittLabel;
  leFortschritt = new TLabeledEdit(progress);
  leFortschritt->EditLabel()->SetTag(2011);

  ControlArgs bar = Place(gbPage2, L"pgFortschritt", idUnFortschrittBar, 11, 74, 315, 17);
  bar.tag = 202;
  pgFortschritt = new TProgressBar(bar);

  laStep3 = new TLabel(Place(gbPage2, L"laStep3", idUnResult, 11, 100, 0, 0));

  ControlArgs buttonLine = Place(this, L"paButtonTrenner", idUnButtonTrenner, -1, 222, 809, 2);
  buttonLine.anchors = akLeft | akRight | akBottom;
  paButtonTrenner = new TPanel(buttonLine);

  ControlArgs buttons = Place(this, L"xpaButtons", idUnButtons, 0, 224, 808, 69);
  buttons.anchors = akLeft | akTop | akRight;
  buttons.bevelOuter = TBevelCut::bvNone;
  xpaButtons = new TXiPanel(buttons, kWizardBarColors,
                            TXiFillDirection::fdVertical);

  btBack = new TButton(WizardButton(this, L"btBack", idUnBack, 336, 1, L"&Zurück"));
  btWeiter = new TButton(WizardButton(this, L"btWeiter", idUnWeiter, 424, 2, L"&Weiter"));
  ControlArgs cancel = WizardButton(this, L"btAbbrechen", idUnAbbrechen, 512, 3, L"&Abbrechen");
  cancel.modalResult = mrCancel;
  btAbbrechen = new TButton(cancel);

  sbMain = new TStatusBar(Place(this, L"sbMain", idUnStatusBar, 0, 291, 807, 19),
                          {TStatusPanel{300, TAlignment::taLeftJustify, L""},
                           TStatusPanel{50, TAlignment::taCenter, L""}});

  // The window's icon, in the title bar and on the task bar button.
  SetIconResource(L"MAINICON");

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnActivate = [this](TComponent* s) { FormActivate(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  btWeiter->OnClick = [this](TComponent* s) { btWeiterClick(s); };
  btBack->OnClick = [this](TComponent* s) { btBackClick(s); };
  btAbbrechen->OnClick = [this](TComponent* s) { btAbbrechenClick(s); };
  sbMain->OnResize = [this](TComponent* s) { sbMainResize(s); };
}

void TfmSetupMain::FormCreate(TComponent*) {
  ProbeWindows();
  Activated = false;
  SetupStep = 1;
  gbPage1->SetBounds(253, 87, 340, 120);
  CopyBounds(gbPage1, gbPage2);
  SetClientWidth(600);
  SetClientHeight(310);
}

void TfmSetupMain::FormShow(TComponent*) { ShowStep(); }

void TfmSetupMain::FormActivate(TComponent*) {
  if (Activated) return;
  Activated = true;
  // Without the privileges the uninstaller still goes as far as the user's rights allow.
  EnablePrivileges(kAllPrivileges);
  WorkForms = {this};
  // Without a block the German defaults stand.
  LoadLanguageBlock(Application.ExeName(), LangTexts(), true, true);
  TranslateAllForms();
  SetCaption(FormatText(GetLangText(0, L"%s - Uninstall"), {DisplayName}));
  stIntro->SetCaption(FormatText(GetLangText(101, L"Deinstallation von \"%s\""), {DisplayName}));
  sbMain->SetPanelText(1, PublisherText);
  PublisherPanelWidth = RoundHalfEven(sbMain->TextWidth(PublisherText) * 1.2);
  sbMain->SetPanelWidth(1, PublisherPanelWidth);
  sbMainResize(sbMain);
  ShowStep();
}

void TfmSetupMain::FormClose(TComponent*, TCloseAction& action) {
  if (ReplayRunning()) {
    closeAfterReplay_ = true;
    action = caNone;
  }
}

void TfmSetupMain::ShowStep() {
  gbPage1->Hide();
  gbPage2->Hide();
  if (SetupStep == 1) {
    gbPage1->Show();
    btBack->SetEnabled(false);
    btWeiter->SetEnabled(true);
    laStepDisplay->SetCaption(GetLangText(21, L"Willkommen"));
  } else if (SetupStep == 2) {
    gbPage2->Show();
    btBack->SetEnabled(true);
    btWeiter->SetEnabled(true);
    laStepDisplay->SetCaption(GetLangText(22, L"Fortschritt"));
  }
  if (SetupStep == LastStep) {
    btWeiter->SetCaption(GetLangText(5, L"&Fertigstellen"));
  } else if (SetupStep < LastStep) {
    btWeiter->SetCaption(GetLangText(2, L"&Weiter"));
  } else {
    btWeiter->SetEnabled(false);
    btBack->SetEnabled(false);
  }
}

void TfmSetupMain::btWeiterClick(TComponent*) {
  if (SetupStep <= 0) {
    Close();
    return;
  }
  if (SetupStep < LastStep) {
    ++SetupStep;
    ShowStep();
    return;
  }
  ShowStep();
  if (ShowMyDialog(GetLangText(38, L"Bestätigen"),
                   FormatText(GetLangText(31, L"%s wirklich vom Rechner entfernen?"), {DisplayName}),
                   dkQuestion) != mrYes)
    return;
  closeAfterReplay_ = false;
  try {
    ReplayUninstallScript(ProgramDir());
  } catch (const std::exception& e) {
    // Shown here rather than at the window's boundary, so that a close asked for during the
    // replay comes after the message.
    Application.HandleException(e);
  }
  if (closeAfterReplay_) {
    closeAfterReplay_ = false;
    Close();
  }
}

void TfmSetupMain::btBackClick(TComponent*) {
  if (SetupStep > 1) {
    --SetupStep;
    ShowStep();
  }
}

void TfmSetupMain::btAbbrechenClick(TComponent*) { Close(); }

void TfmSetupMain::sbMainResize(TComponent*) {
  sbMain->SetPanelWidth(0, ClientWidth() - PublisherPanelWidth);
}
