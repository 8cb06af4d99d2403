#include "install_run.h"

#include <windows.h>
#include <objbase.h>

#include <exception>
#include <unordered_set>

#include "dirlog.h"
#include "errors.h"
#include "fileutil.h"
#include "install_archive.h"
#include "language.h"
#include "pathutil.h"
#include "product_settings.h"
#include "product_shortcuts.h"
#include "register_uninstaller.h"
#include "registry.h"
#include "script_record.h"
#include "scriptfile.h"

namespace {

constexpr COLORREF kSuccessColor = RGB(0, 128, 0);
constexpr COLORREF kFailureColor = RGB(255, 0, 0);

struct RunState {
  UninstallScript script;
  std::wstring destination;
  // Set once the run is about to change the destination; until then no script is saved, so an
  // earlier installation's script stays as it was.
  bool saveScript = false;
  // The script of an earlier installation into this destination that is still installed.
  StringList earlierScript;
  // Folders this run created, and the files it put into them (upper-case paths). Such a folder
  // holds only what the run put there, so whether a target is present is known without asking
  // the file system, which under Wine searches the whole folder for a name that is not there.
  std::unordered_set<std::wstring> freshFolders, placedFiles;
};

std::wstring PathKey(std::wstring path) {
  if (!path.empty()) CharUpperBuffW(&path[0], static_cast<DWORD>(path.size()));
  return path;
}

bool TargetPresent(const RunState& run, const std::wstring& folderKey, const std::wstring& target) {
  if (run.freshFolders.count(folderKey)) return run.placedFiles.count(PathKey(target)) > 0;
  return FileExists(target);
}

std::wstring ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppError& e) {
    return e.message();
  } catch (const std::exception& e) {
    return Utf8ToWide(e.what());
  } catch (...) {
    return L"Unbekannter Fehler.";
  }
}

// The earlier installation's script, when the product is registered as installed in this very
// destination (after an uninstall its key is gone and its script would delete what is now the
// user's). A script that cannot be read is left out, as the run would replace it anyway.
StringList EarlierInstallationScript(const std::wstring& destination) {
  if (CompareStringOrdinal(ReadRegString(ProductKey, L"InstallPath").c_str(), -1, destination.c_str(), -1, TRUE) !=
      CSTR_EQUAL)
    return {};
  const std::wstring path = destination + UninstallFolderName + ScriptFileName;
  if (!FileExists(path)) return {};
  try {
    return LoadUninstallScript(path);
  } catch (const AppError&) {
    return {};
  }
}

// False when the loop stopped at an entry that was refused or failed to extract.
bool ExtractEntries(InstallView& view, RunState& run) {
  InstallArchive& archive = view.Archive();
  const std::wstring& destination = run.destination;
  const int count = archive.Count();
  for (int i = 0; i < count; ++i) {
    // An unsafe name is turned away before anything is created or recorded for it.
    if (!archive.AcceptEntry(i)) return false;
    const std::wstring entryName = archive.EntryName(i);
    const std::wstring entryDir = ExtractFilePath(entryName);
    const std::wstring entryFile = ExtractFileName(entryName);
    const std::wstring& base = destination;
    RequireRecordable(base + entryName);
    const std::wstring folderKey = PathKey(base + entryDir);
    if (!run.freshFolders.count(folderKey) && !DirectoryExists(base + entryDir) &&
        ForceDirectoriesLogged(base + entryDir, &run.script))
      run.freshFolders.insert(folderKey);

    if (!entryFile.empty()) {
      const std::wstring target = base + entryDir + entryFile;
      if (TargetPresent(run, folderKey, target)) {
        const std::wstring backup = base + UninstallFolderName + entryDir + entryFile;
        RequireRecordable(backup);
        const std::wstring backupDir = base + UninstallFolderName + entryDir;
        if (!DirectoryExists(backupDir)) ForceDirectories(backupDir);
        // Never over a backup that is already there: that one holds the file from before the
        // first installation.
        if (MoveFileW(target.c_str(), backup.c_str())) run.placedFiles.insert(PathKey(backup));
        Record(run.script, L"Move", {target, backup});
      } else {
        Record(run.script, L"Delete", {target});
      }
      if (archive.Extract(i, destination + entryDir) != 0) return false;
      run.placedFiles.insert(PathKey(target));
    }

    view.SetProgressPosition(EntryProgressPercent(i, archive.Count()));
    view.PumpMessages();
    if (view.CancelRequested()) break;
  }
  return true;
}

void InstallSteps(InstallView& view, RunState& run) {
  CoInitializeEx(nullptr, 0);  // usually done already by the application; the result does not matter
  view.PumpMessages();
  view.SetProgressLabel(GetLangText(901, L"Installieren"));
  view.SetProgressText(GetLangText(902, L"Kopiere Dateien ... "));

  const std::wstring source = IncludeTrailingBackslash(view.SourceFolder());
  view.SetSourceFolder(source);
  run.destination = IncludeTrailingBackslash(view.DestinationFolder());
  view.SetDestinationFolder(run.destination);
  const std::wstring& destination = run.destination;
  const std::wstring uninstallFolder = destination + UninstallFolderName;
  const std::wstring archivePath = source + DataArchiveName;
  run.script.AppendHeader(uninstallFolder);

  if (!FileExists(archivePath)) {
    view.ShowMessage(GetLangText(903, L"Datendatei nicht gefunden!"));
    return;
  }
  InstallArchive& archive = view.Archive();
  // A damaged archive is reported like a missing one: nothing has been changed yet.
  if (!archive.Open(archivePath)) return;
  RequireRecordable(uninstallFolder);
  run.earlierScript = EarlierInstallationScript(destination);
  run.saveScript = true;
  const bool destinationIsNew = !DirectoryExists(destination);
  if (!DirectoryExists(uninstallFolder) && ForceDirectoriesLogged(uninstallFolder, &run.script)) {
    run.freshFolders.insert(PathKey(uninstallFolder));
    if (destinationIsNew) run.freshFolders.insert(PathKey(destination));
  }

  const bool extractionOk = ExtractEntries(view, run);

  if (extractionOk && !view.CancelRequested() && RegisterUninstaller(destination, run.script) &&
      !view.CancelRequested() &&
      CreateProductShortcuts(destination, run.script, {view.StartMenuFolder(), view.DesktopChecked()})) {
    view.SetProgressText(GetLangText(904, L"Schreibe Registry Schl\u00fcssel ... "));
    WriteRegDateTime(ProductKey, L"Version", 0.0);
    WriteRegString(ProductKey, L"InstallPath", destination);
    Record(run.script, L"DelRegKey", {ProductKey});
    view.SetResult(GetLangText(905, L"Installation erfolgreich fertig gestellt."), kSuccessColor, true);
    view.SetProgressText(L"");
    view.SetProgressPosition(0);
    view.SetSetupStep(0);
  }
}

// Runs on every way out. With Pending set an error is already on its way to the error display;
// a failed save is then shown here. Otherwise a failed save is thrown after the failure is shown.
void FinalStep(InstallView& view, RunState& run, bool pending) {
  std::exception_ptr saveError;
  if (run.saveScript) {
    try {
      run.script.FoldInEarlier(run.earlierScript);
      SaveUninstallScript(run.destination + UninstallFolderName + ScriptFileName, run.script);
    } catch (...) {
      saveError = std::current_exception();
    }
  }
  // Without its script the installation cannot be undone: that is no success.
  if (saveError || view.SetupStep() > 0) {
    view.SetSetupStep(-1);
    view.SetResult(GetLangText(906, L"Fehler w\u00e4hrend der Installation."), kFailureColor, true);
  } else {
    view.EnableNext(GetLangText(907, L"&Schlie\u00dfen"));
    view.DisableCancel();
  }
  if (!saveError) return;
  if (pending)
    view.ShowError(ErrorText(saveError));
  else
    std::rethrow_exception(saveError);
}

}  // namespace

int EntryProgressPercent(int index, int count) {
  return RoundHalfEven(static_cast<double>(index) / count * 100);
}

void RunInstallation(InstallView& view) {
  RunState run;
  try {
    InstallSteps(view, run);
  } catch (...) {
    FinalStep(view, run, true);
    throw;
  }
  FinalStep(view, run, false);
}
