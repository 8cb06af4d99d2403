// Control ids of the uninstaller's main window (GetDlgCtrlID), for programs that drive it from
// outside. The pages' controls are children of their group box, everything else a child of the
// main window; the progress field's label is a separate static control above its edit, with its own id. The
// message dialog's ids are in fMyDialog.h (MyDialogControlId).
#pragma once

enum UninstallControlId {
  idUnHead = 1200,        // header picture
  idUnStepDisplay,        // step title over the picture
  idUnImageTrenner,       // separator under the picture
  idUnPage1,              // welcome page
  idUnIntro,              // its intro text
  idUnPage2,              // progress page
  idUnFortschritt,        // progress field (edit)
  idUnFortschrittBar,     // progress bar
  idUnResult,             // result text
  idUnButtonTrenner,      // separator over the button bar
  idUnButtons,            // button bar background
  idUnBack,               // "&Zurück"
  idUnWeiter,             // "&Weiter" / "&Fertigstellen" / "&Schließen"
  idUnAbbrechen,          // "&Abbrechen"
  idUnStatusBar,          // status bar (panel 1: publisher)
  idUnFortschrittLabel,   // the progress field's label
};
