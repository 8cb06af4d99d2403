// Program entry of the uninstaller.
#include <windows.h>

#include "application.h"
#include "dllsearch.h"
#include "fMyDialog.h"
#include "fUninstallMain.h"
#include "pump.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // Before anything can load a DLL from the program's folder.
  SecureDllSearch();
  Application.Initialize();
  SetMessagePump([] { Application.ProcessMessages(); });
  // The main form is created first and has no owner, so its button stands on the task bar.
  Application.CreateForm(fmSetupMain);
  Application.CreateForm(fmMyDialog);
  Application.Run();
  Application.Finalize();
  return 0;
}
