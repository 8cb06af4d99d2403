// Control ids of Setup's main window (GetDlgCtrlID), for programs that drive it from outside.
// Each page's controls are children of that page's group box; everything else is a child of the
// main window. A labelled edit's label is a separate static control beside its edit. The message
// dialog's ids are in fMyDialog.h (MyDialogControlId).
#pragma once

enum SetupControlId {
  // Frame around the pages.
  idImTop = 1001,          // banner picture
  idLaStepDisplay = 1002,  // step title over the banner
  idPanel2 = 1003,         // separator under the banner
  idImLeft = 1004,         // side picture
  idPanel1 = 1005,         // separator over the button bar
  idXpaButtons = 1006,     // button bar background
  idBtBack = 1007,         // "&Zurück"
  idBtWeiter = 1008,       // "&Weiter" / "&Fertigstellen" / "&Schließen"
  idBtAbbrechen = 1009,    // "&Abbrechen"
  idSbMain = 1010,         // status bar (panel 1: publisher)

  // Page 1, welcome.
  idGbPage1 = 1100,
  idStIntro = 1101,
  idStVersion = 1102,

  // Page 2, licence.
  idGbPage2 = 1200,
  idReLizenz = 1201,
  idRbAccept = 1202,
  idRbNoAccept = 1203,

  // Page 3, notes.
  idGbPage3 = 1300,
  idMeReadme = 1301,

  // Page 4, settings (group box gbPage6).
  idGbPage6 = 1600,
  idLeSource = 1601,
  idLeSourceLabel = 1602,
  idBtSourcePath = 1603,
  idLeDestination = 1604,
  idLeDestinationLabel = 1605,
  idBtDestPath = 1606,
  idLeBenoetigt = 1607,
  idLeBenoetigtLabel = 1608,
  idLeFrei = 1609,  // background red or lime
  idLeFreiLabel = 1610,
  idCbDesktop = 1611,

  // Page 5, progress (group box gbPage7).
  idGbPage7 = 1700,
  idLeFortschritt = 1701,
  idLeFortschrittLabel = 1702,
  idPgFortschritt = 1703,
  idLaSetupRslt = 1704,
};
