// The uninstaller's main window: a two-page wizard, welcome and progress.
#pragma once
#include <cstdint>

#include "comctrls.h"
#include "control_ids.h"
#include "extctrls.h"
#include "form.h"
#include "stdctrls.h"

class TfmSetupMain : public TForm {
 public:
  TfmSetupMain();

  TImage* imHead;
  TLabel* laStepDisplay;
  TPanel* paImageTrenner;
  TGroupBox* gbPage1;
  TStaticText* stIntro;
  TGroupBox* gbPage2;
  TLabeledEdit* leFortschritt;
  TProgressBar* pgFortschritt;
  TLabel* laStep3;
  TPanel* paButtonTrenner;
  TXiPanel* xpaButtons;
  TButton* btBack;
  TButton* btWeiter;
  TButton* btAbbrechen;
  TStatusBar* sbMain;

  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  // The one-time start-up on the first activation: privileges, language block, translation,
  // product texts, status bar.
  void FormActivate(TComponent* sender);
  // While the replay runs a close waits for its end.
  void FormClose(TComponent* sender, TCloseAction& action);
  // Shows the page of SetupStep with its title and buttons.
  void ShowStep();
  void btWeiterClick(TComponent* sender);
  void btBackClick(TComponent* sender);
  void btAbbrechenClick(TComponent* sender);
  void sbMainResize(TComponent* sender);

  bool Activated = false;
  int32_t PublisherPanelWidth = 0;

 private:
  bool closeAfterReplay_ = false;
};

extern TfmSetupMain* fmSetupMain;
// 1 welcome, 2 progress; 0 once the replay has ended or the user declined to go on without a
// script, when Next ends the program.
extern int SetupStep;
constexpr int LastStep = 2;
