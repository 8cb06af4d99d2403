#include "uSetupInstall.h"

#include "fSetupMain.h"
#include "language.h"

bool CancelRequested = false;

// NOT YET WRITTEN: the installation run itself (archive, uninstall script, registration,
// shortcuts, product key) is the next piece of work. Until it exists, the run ends the way a
// failed run ends, so the wizard never claims an installation that did not happen.
void RunInstallation() {
  TfmSetupMain& form = *fmSetupMain;
  if (SetupStep > 0) {
    SetupStep = -1;
    FontSpec font = form.laSetupRslt->Font();
    font.color = clRed;
    font.bold = true;
    form.laSetupRslt->SetFont(font);
    form.laSetupRslt->SetCaption(GetLangText(906, L"Fehler w\u00e4hrend der Installation."));
  }
}
