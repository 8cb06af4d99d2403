#include "uSetupUninstall.h"

#include <windows.h>
#include <shlobj.h>

#include "application.h"
#include "errors.h"
#include "fileutil.h"
#include "fMyDialog.h"
#include "fUninstallMain.h"
#include "language.h"
#include "scriptfile.h"
#include "self_removal.h"
#include "shortcuts.h"
#include "textutil.h"
#include "uReplaySink.h"
#include "uUninstallConst.h"
#include "uscript.h"

namespace {

bool replayRunning = false;

constexpr TColor clGreen = 0x008000;
// A box longer than this would not fit on the screen.
constexpr size_t kListedLines = 15;
// The replay looks for window messages at most this often (ms): the window still repaints and a
// close still answers.
constexpr ULONGLONG kPumpInterval = 10;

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

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  return SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) ? std::wstring(path) : std::wstring();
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

// The lines as a user reads them: the file or key each names, and why it was left.
std::wstring Listing(const std::vector<ReplayProblem>& problems) {
  std::wstring text;
  for (size_t i = 0; i < problems.size() && i < kListedLines; ++i) {
    const ScriptLine line = ParseScriptLine(problems[i].line);
    text += L"\n" + (line.first.empty() ? problems[i].line : line.first) + L" (" + problems[i].reason + L")";
  }
  if (problems.size() > kListedLines) text += L"\n... (+" + std::to_wstring(problems.size() - kListedLines) + L")";
  return text;
}

void ShowProblems(const ReplayReport& report) {
  if (report.failed.empty() && report.passedOver.empty()) return;
  std::wstring text;
  if (!report.failed.empty())
    text = GetLangText(39, L"Nicht alles lie\u00df sich zur\u00fccknehmen. Das Produkt bleibt eingetragen: Schlie\u00dfen "
                           L"Sie die Programme, die diese Dateien benutzen, und starten Sie die Deinstallation noch "
                           L"einmal.") +
           Listing(report.failed);
  if (!report.passedOver.empty()) {
    if (!text.empty()) text += L"\n\n";
    text += GetLangText(40, L"Diese Zeilen des Deinstallationsskripts wurden \u00fcbergangen, da sie nicht zur "
                            L"Installation geh\u00f6ren:") +
            Listing(report.passedOver);
  }
  // The system's box sizes itself to the list; the program's own dialog keeps its design size.
  Application.HandleException(AppError(text));
}

}  // namespace

ReplayScope ProductReplayScope() {
  ReplayScope scope;
  const std::wstring programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) {
    scope.menuRoot = IncludeTrailingBackslash(programs);
    scope.menuFolder = scope.menuRoot + StartMenuSubPath;
  }
  // Setup puts the link on the desktop of the user who ran it, as the shell folders name it.
  for (const std::wstring& desktop :
       {ShortcutFolder(slDesktop, L""), ShellFolder(CSIDL_DESKTOPDIRECTORY), ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY)})
    if (!desktop.empty()) scope.desktopLinks.push_back(IncludeTrailingBackslash(desktop) + DesktopLinkName);
  scope.keys = {ProductKey, UninstallKey};
  return scope;
}

bool ReplayRunning() { return replayRunning; }

void ReplayUninstallScript(const std::wstring& folder, ReplayScope scope) {
  if (replayRunning) return;
  RunningMark running;
  TfmSetupMain& f = *fmSetupMain;
  f.btWeiter->SetEnabled(false);
  f.btBack->SetEnabled(false);
  ReplayReport report;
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
    // The header names the uninstaller's own folder, perhaps spelled another way (a short name);
    // the lines below it are written as the header is.
    if (!lines.empty()) {
      const std::wstring& header = lines.front();
      const bool ownFolder = CompareStringOrdinal(LongPathName(header).c_str(), -1, LongPathName(folder).c_str(), -1,
                                                  TRUE) == CSTR_EQUAL;
      scope.destination = DestinationOfHeader(header, ownFolder ? header : folder);
    }
    // A message to the bar and a look for messages each cost Wine round trips to its server: the
    // bar gets only changes, and messages are looked at every few milliseconds, not every line.
    int shownPercent = -1;
    ULONGLONG lastPump = 0;
    FileReplaySink sink(folder, Application.ExeName(), scope, [&](int position, int count) {
      const int percent = ReplayProgressPercent(position, count);
      if (percent != shownPercent) f.pgFortschritt->SetPosition(shownPercent = percent);
      const ULONGLONG now = GetTickCount64();
      if (now - lastPump < kPumpInterval) return;
      lastPump = now;
      Application.ProcessMessages();
    });
    report = ReplayScript(lines, sink);
    if (report.Complete()) RemoveUninstallerTraces(folder, Application.ExeName(), lines, report.folders, VendorKey);
    SetupStep = 0;
  } catch (...) {
    // After a failed replay Next ends the program, as after a good one: the user starts the
    // uninstaller again, which goes on safely from where this one stopped.
    SetupStep = 0;
    EndActions(false);
    throw;
  }
  EndActions(report.Complete());
  ShowProblems(report);
}
