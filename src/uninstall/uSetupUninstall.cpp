#include "uSetupUninstall.h"

#include <windows.h>

#include "application.h"
#include "fMyDialog.h"
#include "fUninstallMain.h"
#include "language.h"
#include "textutil.h"
#include "uReplaySink.h"
#include "uUninstallConst.h"
#include "uscript.h"
#include "scriptfile.h"

namespace {

bool replayRunning = false;

constexpr TColor clGreen = 0x008000;

// Marks the replay as running for as long as it lives, or until Release.
class RunningMark {
 public:
  RunningMark() { replayRunning = true; }
  ~RunningMark() { Release(); }
  void Release() { replayRunning = false; }
};

// True when nothing at all lies at Path. Anything that is there, even a folder of that name or a
// file that cannot be read, counts as a script, so that its error shows instead of the question.
bool NothingAt(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

void EndActions(bool success) {
  TfmSetupMain& f = *fmSetupMain;
  f.pgFortschritt->SetPosition(0);
  f.btWeiter->SetEnabled(true);
  f.btWeiter->SetCaption(GetLangText(7, L"&Schließen"));
  f.btAbbrechen->SetEnabled(false);
  FontSpec font = f.laStep3->Font();
  font.bold = true;
  font.color = success ? clGreen : clRed;
  f.laStep3->SetFont(font);
  f.laStep3->SetCaption(success
                            ? FormatText(GetLangText(35, L"Deinstallation von \"%s\" erfolgreich"), {DisplayName})
                            : FormatText(GetLangText(36, L"Fehler bei der Deinstallation")));
}

}  // namespace

bool ReplayRunning() { return replayRunning; }

void ReplayUninstallScript(const std::wstring& folder) {
  if (replayRunning) return;
  RunningMark running;
  TfmSetupMain& f = *fmSetupMain;
  f.btWeiter->SetEnabled(false);
  f.btBack->SetEnabled(false);
  try {
    f.leFortschritt->EditLabel()->SetCaption(FormatText(GetLangText(33, L"Deinstalliere %s"), {DisplayName}));
    const std::wstring path = folder + ScriptFileName;
    StringList lines;
    if (NothingAt(path)) {
      const int answer = ShowMyDialog(GetLangText(38, L"Bestätigen"),
                                      FormatText(GetLangText(32, L"Uninstall-Script Datei nicht vorhanden!\\\\Uninstall fortsetzen?")),
                                      dkQuestion);
      if (answer != mrYes) {
        SetupStep = 0;
        running.Release();  // the close must not wait for the replay that ends here
        f.Close();
        EndActions(false);
        return;
      }
    } else {
      lines = LoadUninstallScript(path);
    }
    f.leFortschritt->SetText(GetLangText(34, L"Stelle Ursprung wieder her ..."));
    FileReplaySink sink(folder, Application.ExeName(), [&f](int position, int count) {
      f.pgFortschritt->SetPosition(ReplayProgressPercent(position, count));
      Application.ProcessMessages();
    });
    ReplayScript(lines, sink);
    SetupStep = 0;
  } catch (...) {
    // After a failed replay Next ends the program, as after a good one: asking again would only
    // replay the lines that were already carried out.
    SetupStep = 0;
    EndActions(false);
    throw;
  }
  EndActions(true);
}
