#include "fSetupMain.h"

#include <objbase.h>

#include <memory>

#include "application.h"
#include "control_ids.h"
#include "errors.h"
#include "fMyDialog.h"
#include "fileutil.h"
#include "langblock.h"
#include "language.h"
#include "privileges.h"
#include "product_shortcuts.h"
#include "probe.h"
#include "setup_rules.h"
#include "sizetext.h"
#include "sysinfo.h"
#include "textfile.h"
#include "translate.h"
#include "uSetupConst.h"
#include "uSetupInstall.h"
#include "version_text.h"

TfmSetupMain* fmSetupMain = nullptr;
int32_t SetupStep = 0;
int32_t LastStep = 4;
std::wstring StartMenuFolder;
std::wstring BrowseStartFolder;

namespace {
// The form is laid out in a larger working area; FormCreate sets the real client size, and the
// controls that follow the bottom and right edges move with it.
constexpr int kDesignWidth = 819, kDesignHeight = 563;
constexpr int kClientWidth = 600, kClientHeight = 460;
constexpr int kDy = kDesignHeight - kClientHeight;

// Resource ids and names in setup.rc.
constexpr int kMainIcon = 1;
constexpr int kBrowseGlyph = 2;

FormArgs MainFormArgs() {
  FormArgs f;
  f.name = L"fmSetupMain";
  f.caption = L"Zelvora Demo - Setup";
  f.clientWidth = kDesignWidth;
  f.clientHeight = kDesignHeight;
  f.borderStyle = TFormBorderStyle::bsSingle;
  f.borderIcons = biSystemMenu | biMinimize;
  f.position = TPosition::poScreenCenter;
  f.font = {L"MS Sans Serif", -11, false, clWindowText};
  f.color = clBtnFace;
  f.showHint = true;
  return f;
}

// The all-users programs folder, created when missing; "" when the shell has none.
std::wstring CommonProgramsFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_PROGRAMS, TRUE)) return std::wstring();
  return path;
}

// Bytes available to the current user on the destination's drive; -1 when unknown.
int64_t FreeSpaceFor(const std::wstring& destination) {
  const DiskRoot drive = DiskRootOf(destination);
  return FreeBytesOnDrive(drive.currentDrive ? std::wstring() : drive.root);
}

struct ItemListDeleter {
  void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
}  // namespace

TfmSetupMain::TfmSetupMain() : TForm(MainFormArgs()) {
  using A = TAnchor;
  const TAnchors bottomLeft = A::akLeft | A::akBottom;
  const TAnchors bottomWide = A::akLeft | A::akRight | A::akBottom;

  imTop = new TImage({.parent = this, .name = L"imTop", .id = idImTop, .left = 8, .top = 4, .width = 584,
                      .height = 70},
                     {.stretch = true});
  laStepDisplay = new TLabel({.parent = this, .name = L"laStepDisplay", .id = idLaStepDisplay, .left = 24,
                              .top = 28, .tag = 11, .caption = L"laDisplayStep",
                              .font = FontSpec{L"Arial", -13, true, clWindowText}, .color = clWhite});
  Panel2 = new TPanel({.parent = this, .name = L"Panel2", .id = idPanel2, .left = 0, .top = 80,
                       .width = kDesignWidth, .height = 2, .anchors = A::akLeft | A::akTop | A::akRight},
                      {.bevelOuter = TBevelCut::bvLowered});
  imLeft = new TImage({.parent = this, .name = L"imLeft", .id = idImLeft, .left = 8, .top = 88, .width = 241,
                       .height = 277},
                      {.stretch = true});

  gbPage1 = new TGroupBox({.parent = this, .name = L"gbPage1", .id = idGbPage1, .left = 253, .top = 87,
                           .width = 340, .height = 280});
  stIntro = new TStaticText({.parent = gbPage1, .name = L"stIntro", .id = idStIntro, .left = 8, .top = 24,
                             .width = 317, .height = 58,
                             .caption = FormatText(GetLangText(101, L"Mit diesem Programm installieren Sie\\\\\"%s\" auf Ihrem Rechner"), {DisplayName}),
                             .font = FontSpec{L"", -13, true, clWindowText}},
                            {.alignment = TAlignment::taCenter, .sunken = true});
  stVersion = new TStaticText({.parent = gbPage1, .name = L"stVersion", .id = idStVersion, .left = 8,
                               .top = 252, .width = 317, .height = 18, .caption = L"Version 1.0",
                               .font = FontSpec{L"Calibri", -11, true, clWindowText}},
                              {.alignment = TAlignment::taRightJustify, .sunken = true});

  gbPage2 = new TGroupBox({.parent = this, .name = L"gbPage2", .id = idGbPage2, .left = 253, .top = 87,
                           .width = 340, .height = 280});
  reLizenz = new TRichEdit({.parent = gbPage2, .name = L"reLizenz", .id = idReLizenz, .left = 3, .top = 9,
                            .width = 334, .height = 214, .tag = 201},
                           {.readOnly = true, .scrollBars = TScrollStyle::ssBoth});
  rbAccept = new TRadioButton({.parent = gbPage2, .name = L"rbAccept", .id = idRbAccept, .left = 8, .top = 232,
                               .width = 320, .height = 17, .tag = 202, .caption = L"Lizenzvertrag zustimmen"});
  rbNoAccept = new TRadioButton({.parent = gbPage2, .name = L"rbNoAccept", .id = idRbNoAccept, .left = 8,
                                 .top = 254, .width = 320, .height = 17, .tag = 203,
                                 .caption = L"Lizenzvertrag ablehnen"});

  gbPage3 = new TGroupBox({.parent = this, .name = L"gbPage3", .id = idGbPage3, .left = 253, .top = 87,
                           .width = 340, .height = 280});
  meReadme = new TMemo({.parent = gbPage3, .name = L"meReadme", .id = idMeReadme, .left = 5, .top = 9,
                        .width = 329, .height = 264, .tag = 301,
                        .anchors = A::akLeft | A::akTop | A::akRight | A::akBottom},
                       {.readOnly = true, .scrollBars = TScrollStyle::ssVertical});

  gbPage6 = new TGroupBox({.parent = this, .name = L"gbPage6", .id = idGbPage6, .left = 253, .top = 87,
                           .width = 340, .height = 280});
  leSource = new TLabeledEdit({.parent = gbPage6, .name = L"leSource", .id = idLeSource, .left = 7, .top = 32,
                               .width = 290, .height = 21, .tag = 6011},
                              {.readOnly = true, .labelCaption = L"Quell-Verzeichnis", .labelId = idLeSourceLabel});
  btSourcePath = new TButton({.parent = gbPage6, .name = L"btSourcePath", .id = idBtSourcePath, .left = 303,
                              .top = 32, .width = 22, .height = 21, .tag = 606});
  LeDestination = new TLabeledEdit({.parent = gbPage6, .name = L"LeDestination", .id = idLeDestination, .left = 7,
                                    .top = 86, .width = 290, .height = 21, .tag = 6021},
                                   {.readOnly = true, .labelCaption = L"Ziel-Verzeichnis",
                                    .labelId = idLeDestinationLabel});
  btDestPath = new TButton({.parent = gbPage6, .name = L"btDestPath", .id = idBtDestPath, .left = 303, .top = 86,
                            .width = 22, .height = 21, .tag = 607});
  leBenoetigt = new TLabeledEdit({.parent = gbPage6, .name = L"leBenoetigt", .id = idLeBenoetigt, .left = 52,
                                  .top = 112, .width = 88, .height = 21, .tag = 6031, .tabStop = false},
                                 {.alignment = TAlignment::taRightJustify, .labelPosition = TLabelPosition::lpLeft,
                                  .labelCaption = L"Ben\u00f6tigt:", .labelId = idLeBenoetigtLabel});
  leFrei = new TLabeledEdit({.parent = gbPage6, .name = L"leFrei", .id = idLeFrei, .left = 209, .top = 112,
                             .width = 88, .height = 21, .tag = 6041, .tabStop = false},
                            {.alignment = TAlignment::taRightJustify, .labelPosition = TLabelPosition::lpLeft,
                             .labelCaption = L"Frei:", .labelId = idLeFreiLabel});
  cbDesktop = new TCheckBox({.parent = gbPage6, .name = L"cbDesktop", .id = idCbDesktop, .left = 7, .top = 179,
                             .width = 290, .height = 17, .tag = 605, .caption = L"Desktop Symbol erstellen"},
                            {.checked = true});

  gbPage7 = new TGroupBox({.parent = this, .name = L"gbPage7", .id = idGbPage7, .left = 253, .top = 87,
                           .width = 340, .height = 280, .tag = 700});
  leFortschritt = new TLabeledEdit({.parent = gbPage7, .name = L"leFortschritt", .id = idLeFortschritt,
                                    .left = 9, .top = 68, .width = 315, .height = 21, .tag = 7011,
                                    .color = clBtnFace, .tabStop = false},
                                   {.readOnly = true, .labelCaption = L"Fortschritt",
                                    .labelId = idLeFortschrittLabel});
  pgFortschritt = new TProgressBar({.parent = gbPage7, .name = L"pgFortschritt", .id = idPgFortschritt,
                                    .left = 9, .top = 95, .width = 315, .height = 17, .tag = 703});
  laSetupRslt = new TLabel({.parent = gbPage7, .name = L"laSetupRslt", .id = idLaSetupRslt, .left = 11,
                            .top = 250, .tag = 704});

  Panel1 = new TPanel({.parent = this, .name = L"Panel1", .id = idPanel1, .left = 0, .top = 370 + kDy,
                       .width = kDesignWidth, .height = 2, .anchors = bottomWide},
                      {.bevelOuter = TBevelCut::bvLowered});
  xpaButtons = new TXiPanel({.parent = this, .name = L"xpaButtons", .id = idXpaButtons, .left = 0,
                             .top = 372 + kDy, .width = kDesignWidth, .height = 69, .anchors = bottomWide},
                            {.colors = kWizardBarColors, .bevelOuter = TBevelCut::bvNone});
  btBack = new TButton({.parent = this, .name = L"btBack", .id = idBtBack, .left = 336, .top = 395 + kDy,
                        .width = 75, .height = 25, .tag = 1, .caption = L"&Zur\u00fcck", .anchors = bottomLeft});
  btWeiter = new TButton({.parent = this, .name = L"btWeiter", .id = idBtWeiter, .left = 424, .top = 395 + kDy,
                          .width = 75, .height = 25, .tag = 2, .caption = L"&Weiter", .anchors = bottomLeft});
  btAbbrechen = new TButton({.parent = this, .name = L"btAbbrechen", .id = idBtAbbrechen, .left = 512,
                             .top = 395 + kDy, .width = 75, .height = 25, .tag = 3, .caption = L"&Abbrechen",
                             .anchors = bottomLeft});
  sbMain = new TStatusBar({.parent = this, .name = L"sbMain", .id = idSbMain, .height = 19},
                          {.panels = {{300, TAlignment::taLeftJustify, L""}, {50, TAlignment::taCenter, L""}}});
  ImageList1 = new TImageList(this, L"ImageList1");
  ImageList1->AddIconResource(kBrowseGlyph);
  btSourcePath->SetGlyph(ImageList1, 0);
  btDestPath->SetGlyph(ImageList1, 0);
  ZipMaster1 = std::make_unique<InstallArchive>(
      [](const std::wstring& text) { Application.HandleException(AppError(text)); });

  LoadBuiltInTexts();
  imTop->LoadFromResource(L"BANNER");
  imLeft->LoadFromResource(L"SIDE");
  SetIconResource(MAKEINTRESOURCEW(kMainIcon));

  OnCreate = [this](TComponent* s) { FormCreate(s); };
  OnShow = [this](TComponent* s) { FormShow(s); };
  OnActivate = [this](TComponent* s) { FormActivate(s); };
  OnClose = [this](TComponent* s, TCloseAction& a) { FormClose(s, a); };
  rbAccept->OnClick = [this](TComponent* s) { rbAcceptClick(s); };
  rbNoAccept->OnClick = [this](TComponent* s) { rbAcceptClick(s); };
  btSourcePath->OnClick = [this](TComponent* s) { btSourcePathClick(s); };
  btDestPath->OnClick = [this](TComponent* s) { btDestPathClick(s); };
  btBack->OnClick = [this](TComponent* s) { btBackClick(s); };
  btWeiter->OnClick = [this](TComponent* s) { btWeiterClick(s); };
  btAbbrechen->OnClick = [this](TComponent* s) { btAbbrechenClick(s); };
  sbMain->OnResize = [this](TComponent* s) { sbMainResize(s); };
}

void TfmSetupMain::LoadBuiltInTexts() {
  std::string bytes;
  if (LoadResourceBytes(L"LICENCE", bytes)) reLizenz->LoadFromBytes(bytes);
  if (LoadResourceBytes(L"README", bytes)) meReadme->SetLines(SplitTextLines(DecodeTextBytes(bytes)));
}

void TfmSetupMain::FormCreate(TComponent*) {
  ProbeWindows();
  Activated = false;
  SetupStep = 1;
  gbPage1->SetLeft(253);
  gbPage1->SetTop(87);
  gbPage1->SetWidth(340);
  gbPage1->SetHeight(280);
  CopyBounds(gbPage1, gbPage2);
  CopyBounds(gbPage1, gbPage3);
  CopyBounds(gbPage1, gbPage6);
  CopyBounds(gbPage1, gbPage7);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
}

uint32_t (*SetupRightsCheck)(uint32_t mask) = EnablePrivileges;

void TfmSetupMain::FormShow(TComponent*) { ShowStep(); }

void TfmSetupMain::FormActivate(TComponent*) {
  if (Activated) return;
  Activated = true;
  WorkForms = {fmSetupMain};
  LoadLanguageBlock(Application.ExeName(), LangTexts(), true, true);  // without a block the defaults stand
  TranslateAllForms();
  if (SetupRightsCheck(kAllPrivileges) != 0) {
    ShowMessage(GetLangText(32, L"Keine ausreichende Rechte zum Ausf\u00fchren des Setups!\\\\Bitte mit "
                                L"Administrator Rechten erneut ausf\u00fchren."));
    Application.Terminate();
    return;
  }
  leSource->SetText(ProgramDir());
  SetCaption(FormatText(GetLangText(0, L"%s - Setup"), {DisplayName}));
  stIntro->SetCaption(
      FormatText(GetLangText(101, L"Mit diesem Programm installieren Sie\\\\\"%s\" auf Ihrem Rechner"), {DisplayName}));
  stVersion->SetCaption(FormatText(GetLangText(102, L"Version 1.0 (%s)"), {GetFileVersionText(L"0409")}));
  sbMain->SetPanelText(1, PublisherText);
  PublisherPanelWidth = PublisherPanelWidthFor(sbMain->TextWidth(PublisherText));
  sbMain->SetPanelWidth(1, PublisherPanelWidth);
  sbMainResize(sbMain);
  // A file that is there but cannot be read leaves the built-in text.
  if (FileExists(ProgramDir() + L"Lizenzvertrag.rtf")) reLizenz->LoadFromFile(ProgramDir() + L"Lizenzvertrag.rtf");
  if (FileExists(ProgramDir() + L"Readme.txt")) meReadme->LoadLinesFromFile(ProgramDir() + L"Readme.txt");
  InitShortcutNames();
  ShowStep();
}

void TfmSetupMain::FormClose(TComponent*, TCloseAction& action) {
  if (SetupStep <= 0) return;  // the run is over: no question
  const int answer = ShowMyDialog(GetLangText(38, L"Confirm"),
                                  GetLangText(37, L"Sind Sie sicher dass Sie das Setup abbrechen wollen?"), dkQuestion);
  if (answer == mrYes) CancelRequested = true;
  else action = caNone;
}

void TfmSetupMain::btAbbrechenClick(TComponent*) { Close(); }

void TfmSetupMain::sbMainResize(TComponent*) {
  sbMain->SetPanelWidth(0, ClientWidth() - PublisherPanelWidth);
}

void TfmSetupMain::ShowStep() {
  for (TGroupBox* page : {gbPage1, gbPage2, gbPage3, gbPage6, gbPage7}) page->Hide();
  switch (SetupStep) {
    case 1:
      gbPage1->Show();
      btBack->SetEnabled(false);
      btWeiter->SetEnabled(true);
      laStepDisplay->SetCaption(GetLangText(21, L"Willkommen"));
      break;
    case 2:
      gbPage2->Show();
      btBack->SetEnabled(true);
      btWeiter->SetEnabled(rbAccept->Checked());
      laStepDisplay->SetCaption(GetLangText(22, L"Lizenzvereinbarung"));
      break;
    case 3:
      gbPage3->Show();
      laStepDisplay->SetCaption(GetLangText(23, L"Hinweise"));
      btWeiter->SetEnabled(true);
      // Passing the notes page sets the defaults again, whatever was chosen before.
      LeDestination->SetText(DefaultDestinationFolder(EnvironmentVariable(L"ProgramFiles"), DefaultDestinationSubPath));
      UpdateDiskSpace();
      StartMenuFolder = StartMenuFolderFor(CommonProgramsFolder(), StartMenuSubPath);
      break;
    case 4: {
      gbPage6->Show();
      laStepDisplay->SetCaption(GetLangText(25, L"Einstellungen"));
      const bool found = FileExists(leSource->Text() + DataArchiveName);
      btWeiter->SetEnabled(found);
      if (!found) {
        ShowMyDialog(GetLangText(39, L"Error"),
                     FormatText(GetLangText(31, L"Installations-Datei nicht gefunden!\\\\Bitte richtiges "
                                                L"Verzeichnis ausw\u00e4hlen.")),
                     dkError);
      }
      break;
    }
    case 5:
      gbPage7->Show();
      laStepDisplay->SetCaption(GetLangText(26, L"Installationsfortschritt"));
      btWeiter->SetEnabled(true);
      break;
    default:
      break;
  }
  if (SetupStep == LastStep) {
    btWeiter->SetCaption(GetLangText(5, L"&Fertigstellen"));
  } else if (SetupStep < LastStep) {
    btWeiter->SetCaption(GetLangText(6, L"&Weiter"));
  } else {
    btWeiter->SetEnabled(false);
    btBack->SetEnabled(false);
  }
  Application.ProcessMessages();  // the new page paints before any long work that follows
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
  // Cleared before the progress page shows: its painting lets pending messages through, and a
  // Cancel confirmed there must stop the run, not be forgotten by it.
  CancelRequested = false;
  ++SetupStep;
  ShowStep();
  RunInstallation();
}

void TfmSetupMain::btBackClick(TComponent*) {
  if (SetupStep > 1) {
    --SetupStep;
    ShowStep();
  }
}

void TfmSetupMain::rbAcceptClick(TComponent*) { btWeiter->SetEnabled(rbAccept->Checked()); }

void TfmSetupMain::btDestPathClick(TComponent*) {
  const std::wstring title = FormatText(GetLangText(34, L"Ziel f\u00fcr (%s) suchen:"), {ProductFolderWord});
  const std::wstring path = BrowseForFolder(title, LeDestination->Text(), true);
  if (!path.empty()) {
    if (IsAllowedDestination(path)) {
      LeDestination->SetText(IncludeTrailingBackslash(path));
    } else {
      ShowMyDialog(GetLangText(39, L"Error"), GetLangText(40, L"Der Zielordner darf kein Semikolon enthalten."),
                   dkError);
    }
  }
  LeDestination->SetText(ApplyProductFolderRule(LeDestination->Text(), ProductFolderWord));
  UpdateDiskSpace();
}

void TfmSetupMain::btSourcePathClick(TComponent*) {
  const std::wstring title = FormatText(GetLangText(35, L"Quelle (%s) suchen:"), {DataArchiveName});
  const std::wstring path = BrowseForFolder(title, leSource->Text(), true);
  if (!path.empty()) leSource->SetText(IncludeTrailingBackslash(path));
  ShowStep();
}

void TfmSetupMain::UpdateDiskSpace() {
  leBenoetigt->SetText(FormatByteSize(RequiredSpace, false, false));
  const int64_t free = FreeSpaceFor(LeDestination->Text());
  leFrei->SetText(FormatByteSize(free, false, false));
  // A warning only: nothing is blocked by it.
  leFrei->SetColor(IsSpaceShort(free, RequiredSpace) ? clRed : clLime);
}

std::wstring BrowseForFolder(const std::wstring& title, const std::wstring& startFolder, bool allowNewFolder) {
  BrowseStartFolder = startFolder;
  wchar_t buffer[MAX_PATH + 1] = {};
  BROWSEINFOW info = {};
  info.hwndOwner = Application.Handle();
  info.pidlRoot = nullptr;
  info.pszDisplayName = buffer;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | (allowNewFolder ? 0 : BIF_NONEWFOLDERBUTTON);
  if (!startFolder.empty()) info.lpfn = BrowseCallback;
  std::unique_ptr<ITEMIDLIST, ItemListDeleter> list(SHBrowseForFolderW(&info));
  if (!list) return std::wstring();
  if (!SHGetPathFromIDListW(list.get(), buffer)) return std::wstring();
  return buffer;
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM, LPARAM) {
  if (message == BFFM_INITIALIZED)
    SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(BrowseStartFolder.c_str()));
  return 0;
}
