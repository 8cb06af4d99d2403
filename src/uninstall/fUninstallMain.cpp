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

}  // namespace

TfmSetupMain::TfmSetupMain() : TForm(MainFormArgs()) {
  using A = TAnchor;
  const TAnchors bottomLeft = A::akLeft | A::akBottom;
  // Creation order is the order of the form's components, which the translation follows.
  imHead = new TImage({.parent = this, .name = L"imHead", .id = idUnHead, .left = 8, .top = 4, .width = 584,
                       .height = 70},
                      {.stretch = true});
  imHead->LoadFromResource(L"HEADER");
  // Lies on the header picture, whose left part is white: a white label shows no edge there.
  laStepDisplay = new TLabel({.parent = this, .name = L"laStepDisplay", .id = idUnStepDisplay, .left = 24,
                              .top = 28, .width = 85, .height = 16, .caption = L"Step Anzeige",
                              .font = FontSpec{L"Arial", -13, true, clWindowText}, .color = clWhite});
  paImageTrenner = new TPanel({.parent = this, .name = L"paImageTrenner", .id = idUnImageTrenner, .left = -2,
                               .top = 80, .width = 809, .height = 2, .anchors = A::akLeft | A::akTop | A::akRight});

  gbPage1 = new TGroupBox({.parent = this, .name = L"gbPage1", .id = idUnPage1, .left = 8, .top = 88,
                           .width = 334, .height = 121, .tag = 100});
  stIntro = new TStaticText({.parent = gbPage1, .name = L"stIntro", .id = idUnIntro, .left = 8, .top = 24,
                             .width = 317, .height = 58, .font = FontSpec{L"MS Sans Serif", -13, true, clWindowText}},
                            {.alignment = TAlignment::taCenter, .sunken = true});

  gbPage2 = new TGroupBox({.parent = this, .name = L"gbPage2", .id = idUnPage2, .left = 348, .top = 88,
                           .width = 337, .height = 121, .tag = 200});
  leFortschritt = new TLabeledEdit({.parent = gbPage2, .name = L"leFortschritt", .id = idUnFortschritt,
                                    .left = 11, .top = 45, .width = 315, .height = 21, .tag = 2011,
                                    .color = clBtnFace},
                                   {.readOnly = true, .labelCaption = L"Fortschritt",
                                    .labelId = idUnFortschrittLabel});
  leFortschritt->EditLabel()->SetTag(2011);
  pgFortschritt = new TProgressBar({.parent = gbPage2, .name = L"pgFortschritt", .id = idUnFortschrittBar,
                                    .left = 11, .top = 74, .width = 315, .height = 17, .tag = 202});
  laStep3 = new TLabel({.parent = gbPage2, .name = L"laStep3", .id = idUnResult, .left = 11, .top = 100});

  paButtonTrenner = new TPanel({.parent = this, .name = L"paButtonTrenner", .id = idUnButtonTrenner, .left = -1,
                                .top = 222, .width = 809, .height = 2,
                                .anchors = A::akLeft | A::akRight | A::akBottom});
  xpaButtons = new TXiPanel({.parent = this, .name = L"xpaButtons", .id = idUnButtons, .left = 0, .top = 224,
                             .width = 808, .height = 69, .anchors = A::akLeft | A::akTop | A::akRight},
                            {.colors = kWizardBarColors, .direction = TXiFillDirection::fdVertical,
                             .bevelOuter = TBevelCut::bvNone});
  btBack = new TButton({.parent = this, .name = L"btBack", .id = idUnBack, .left = 336, .top = 245, .width = 75,
                        .height = 25, .tag = 1, .caption = L"&Zur\u00fcck", .anchors = bottomLeft});
  btWeiter = new TButton({.parent = this, .name = L"btWeiter", .id = idUnWeiter, .left = 424, .top = 245,
                          .width = 75, .height = 25, .tag = 2, .caption = L"&Weiter", .anchors = bottomLeft});
  btAbbrechen = new TButton({.parent = this, .name = L"btAbbrechen", .id = idUnAbbrechen, .left = 512, .top = 245,
                             .width = 75, .height = 25, .tag = 3, .caption = L"&Abbrechen", .anchors = bottomLeft},
                            {.modalResult = mrCancel});
  sbMain = new TStatusBar({.parent = this, .name = L"sbMain", .id = idUnStatusBar, .left = 0, .top = 291,
                           .width = 807, .height = 19},
                          {.panels = {TStatusPanel{300, TAlignment::taLeftJustify, L""},
                                      TStatusPanel{50, TAlignment::taCenter, L""}}});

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
