// Setup's entry: the DLL search is restricted before anything else loads, then the application
// (COM as a single-threaded apartment), the main form, the message dialog and the message loop.
#include <windows.h>

#include "application.h"
#include "dllsearch.h"
#include "fMyDialog.h"
#include "fSetupMain.h"
#include "pump.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  SecureDllSearch();
  Application.Initialize();
  SetMessagePump([] { Application.ProcessMessages(); });
  int result = 0;
  try {
    Application.CreateForm(fmSetupMain);
    Application.CreateForm(fmMyDialog);
    Application.Run();
  } catch (const std::exception& e) {
    Application.HandleException(e);
    result = 1;
  }
  SetMessagePump(nullptr);
  Application.Finalize();
  return result;
}
