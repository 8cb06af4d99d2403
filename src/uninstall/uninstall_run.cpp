#include "uninstall_run.h"

#include <windows.h>
#include <shlobj.h>

#include "application.h"
#include "fileutil.h"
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

// A box longer than this would not fit on the screen.
constexpr size_t kListedLines = 15;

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

void EndActions(UninstallView& view, bool success) {
  view.ShowEnd(success ? FormatText(GetLangText(35, L"Deinstallation von \"%s\" erfolgreich"), {DisplayName})
                       : FormatText(GetLangText(36, L"Fehler bei der Deinstallation")),
               success, GetLangText(7, L"&Schlie\u00dfen"));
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

void ShowProblems(UninstallView& view, const ReplayReport& report) {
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
  view.ShowProblems(text);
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

void ReplayUninstallScript(UninstallView& view, const std::wstring& folder, ReplayScope scope) {
  if (replayRunning) return;
  RunningMark running;
  view.HoldButtons();
  ReplayReport report;
  try {
    view.SetProgressLabel(FormatText(GetLangText(33, L"Deinstalliere %s"), {DisplayName}));
    const std::wstring path = folder + ScriptFileName;
    StringList lines;
    if (NothingAt(path)) {
      const bool goOn =
          view.Ask(GetLangText(38, L"Best\u00e4tigen"),
                   FormatText(GetLangText(32, L"Uninstall-Script Datei nicht vorhanden!\\\\Uninstall fortsetzen?")));
      if (!goOn) {
        view.SetSetupStep(0);
        running.Release();  // the close must not wait for the replay that ends here
        view.CloseWindow();
        EndActions(view, false);
        return;
      }
    } else {
      lines = LoadUninstallScript(path);
    }
    view.SetProgressText(GetLangText(34, L"Stelle Ursprung wieder her ..."));
    // The header names the uninstaller's own folder, perhaps spelled another way (a short name);
    // the lines below it are written as the header is.
    if (!lines.empty()) {
      const std::wstring& header = lines.front();
      const bool ownFolder = CompareStringOrdinal(LongPathName(header).c_str(), -1, LongPathName(folder).c_str(), -1,
                                                  TRUE) == CSTR_EQUAL;
      scope.destination = DestinationOfHeader(header, ownFolder ? header : folder);
    }
    FileReplaySink sink(folder, Application.ExeName(), scope, [&view](int position, int count) {
      view.SetProgressPosition(ReplayProgressPercent(position, count));
      view.PumpMessages();
    });
    report = ReplayScript(lines, sink);
    if (report.Complete()) RemoveUninstallerTraces(folder, Application.ExeName(), lines, report.folders, VendorKey);
    view.SetSetupStep(0);
  } catch (...) {
    // After a failed replay Next ends the program, as after a good one: the user starts the
    // uninstaller again, which goes on safely from where this one stopped.
    view.SetSetupStep(0);
    EndActions(view, false);
    throw;
  }
  EndActions(view, report.Complete());
  ShowProblems(view, report);
}
