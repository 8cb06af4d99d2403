// Setup's main window: the five wizard pages on one form, the start-up that runs when the window
// is first activated, the navigation, and the folder and disk-space settings.
#pragma once
#include <cstdint>
#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "comctrls.h"
#include "extctrls.h"
#include "form.h"
#include "imagelist.h"
#include "install_archive.h"
#include "stdctrls.h"

// The rights check of the start-up: the privileges that could not be enabled. Tests put another
// check here to see the path of missing rights, which Wine never takes: it grants every privilege.
extern uint32_t (*SetupRightsCheck)(uint32_t mask);

class TfmSetupMain : public TForm {
 public:
  TfmSetupMain();

  TImage* imTop;
  TLabel* laStepDisplay;
  TPanel* Panel2;
  TImage* imLeft;
  TGroupBox* gbPage1;
  TStaticText* stIntro;
  TStaticText* stVersion;
  TGroupBox* gbPage2;
  TRichEdit* reLizenz;
  TRadioButton* rbAccept;
  TRadioButton* rbNoAccept;
  TGroupBox* gbPage3;
  TMemo* meReadme;
  TGroupBox* gbPage6;
  TLabeledEdit* leSource;
  TButton* btSourcePath;
  TLabeledEdit* LeDestination;
  TButton* btDestPath;
  TLabeledEdit* leBenoetigt;
  TLabeledEdit* leFrei;
  TCheckBox* cbDesktop;
  TGroupBox* gbPage7;
  TLabeledEdit* leFortschritt;
  TProgressBar* pgFortschritt;
  TLabel* laSetupRslt;
  TPanel* Panel1;
  TXiPanel* xpaButtons;
  TButton* btBack;
  TButton* btWeiter;
  TButton* btAbbrechen;
  TStatusBar* sbMain;
  TImageList* ImageList1;
  // The archive component of the installation run; shows its failures through the error display.
  std::unique_ptr<InstallArchive> ZipMaster1;

  // False until the first activation has run the start-up.
  bool Activated = false;
  // Width of status panel 1, set once by the start-up.
  int32_t PublisherPanelWidth = 0;

  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  void FormActivate(TComponent* sender);
  void FormClose(TComponent* sender, TCloseAction& action);

  // Shows the page of SetupStep and sets Back, Next and the step title.
  void ShowStep();
  void btWeiterClick(TComponent* sender);
  void btBackClick(TComponent* sender);
  void rbAcceptClick(TComponent* sender);
  void btAbbrechenClick(TComponent* sender);
  void sbMainResize(TComponent* sender);
  void btDestPathClick(TComponent* sender);
  void btSourcePathClick(TComponent* sender);
  // Refreshes the needed and free space and the free space's warning colour.
  void UpdateDiskSpace();

 private:
  void LoadBuiltInTexts();
};

extern TfmSetupMain* fmSetupMain;

// The wizard's step: 1 welcome, 2 licence, 3 notes, 4 settings, 5 progress; 0 after a
// successful run, -1 after a failed one.
extern int32_t SetupStep;
// The settings page, the last step before the run.
extern int32_t LastStep;
// The product's folder in the all-users start menu, ending with a backslash; set each time the
// notes page shows, empty when the shell has no such folder.
extern std::wstring StartMenuFolder;
// The folder the folder dialog opens with, handed from BrowseForFolder to BrowseCallback.
extern std::wstring BrowseStartFolder;

// Shows the shell's folder dialog over the main window. Returns the chosen folder as the shell
// gives it (a drive root ends with a backslash, other folders do not), or "" when the user
// cancels or picks something that is not a file-system folder.
std::wstring BrowseForFolder(const std::wstring& title, const std::wstring& startFolder, bool allowNewFolder);

// The folder dialog's callback: selects BrowseStartFolder once the dialog is up. Returns 0.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM param, LPARAM data);
