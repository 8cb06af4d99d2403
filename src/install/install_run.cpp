#include "install_run.h"

#include <windows.h>
#include <objbase.h>

#include <exception>
#include <unordered_set>

#include "dirlog.h"
#include "entry_check.h"
#include "errors.h"
#include "fileutil.h"
#include "folder_rights.h"
#include "install_archive.h"
#include "language.h"
#include "pathutil.h"
#include "probe.h"
#include "product_settings.h"
#include "product_shortcuts.h"
#include "register_uninstaller.h"
#include "registry.h"
#include "script_record.h"
#include "scriptfile.h"
#include "syserror.h"
#include "winhandles.h"

namespace {

constexpr COLORREF kSuccessColor = RGB(0, 128, 0);
constexpr COLORREF kFailureColor = RGB(255, 0, 0);

// Said after every failure once the run has changed anything.
const wchar_t kUndoHint[] =
    L"\n\nWas bis hierhin ge\u00e4ndert wurde, nimmt das Deinstallationsprogramm \"%s\" zur\u00fcck.";

std::wstring PathKey(std::wstring path) {
  if (!path.empty()) CharUpperBuffW(&path[0], static_cast<DWORD>(path.size()));
  return path;
}

struct RunState {
  UninstallScript script;
  ScriptJournal journal;
  std::wstring destination;
  // Targets whose undo the script already holds and that are the product's own: placed by this
  // run, or by an earlier installation whose script this one goes on from (upper-case paths).
  // Such a file is replaced without a backup; its first owner's backup stays the one restored.
  std::unordered_set<std::wstring> owned;
  // Folders this run created (upper-case). Such a folder holds only what the run put there, so
  // whether a target is present is known without asking the file system, which under Wine
  // searches the whole folder for a name that is not there.
  std::unordered_set<std::wstring> freshFolders;

  std::wstring UninstallFolder() const { return destination + UninstallFolderName; }
  std::wstring ScriptPath() const { return UninstallFolder() + ScriptFileName; }
};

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

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The script of an earlier installation into this destination, when this run must go on from it:
// the product is registered as installed here, or that installation never got to its end (its
// last line, the product key's, is missing), so its lines still undo what it did. A script left
// after an uninstallation is not taken along: its lines would delete what is now the user's.
bool TakeEarlierScript(const std::wstring& destination, const StringList& lines) {
  if (SameText(ReadRegString(ProductKey, L"InstallPath"), destination)) return true;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->empty()) continue;
    const ScriptLine line = ParseScriptLine(*it);
    return !(line.command == ScriptCommand::DelRegKey && SameText(RegSubKeyPath(line.first), RegSubKeyPath(ProductKey)));
  }
  return false;
}

// The targets an earlier script undoes as the product's: created by it, or replaced by it while
// the user's file still waits in its backup.
void OwnedByEarlier(const StringList& lines, std::unordered_set<std::wstring>& owned) {
  for (size_t i = 1; i < lines.size(); ++i) {
    const ScriptLine line = ParseScriptLine(lines[i]);
    if (line.command == ScriptCommand::Delete ||
        (line.command == ScriptCommand::Move && !line.second.empty() && FileExists(line.second)))
      owned.insert(PathKey(line.first));
  }
}

// Removes folders whose rmDir lines the script holds but never reached the disk: the run stops
// before its journal exists, and leaves nothing.
void RemoveUnrecordedFolders(const StringList& lines) {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const ScriptLine line = ParseScriptLine(*it);
    if (line.command == ScriptCommand::RmDir) RemoveDirectoryW(line.first.c_str());
  }
}

// Checks every entry before anything is changed. False, after showing why, for the first one
// the run must not install.
bool AcceptAllEntries(InstallView& view, const std::wstring& destination) {
  InstallArchive& archive = view.Archive();
  for (int i = 0; i < archive.Count(); ++i) {
    const std::wstring name = archive.EntryName(i);
    const std::wstring reason = EntryRefusalReason(name, destination);
    if (reason.empty()) continue;
    view.ShowError(L"Der Eintrag \"" + name + L"\" des Archivs wird nicht installiert: " + reason +
                   L".\nEs wurde nichts ver\u00e4ndert.");
    return false;
  }
  return true;
}

// The uninstall folder, with rights that only administrators may change, and the journal in it.
// False, after showing why, when the folder cannot be made; nothing is then left behind.
bool StartJournal(InstallView& view, RunState& run, const StringList* earlier) {
  const std::wstring folder = run.UninstallFolder();
  const bool destinationIsNew = !DirectoryExists(run.destination);
  if (earlier && !earlier->empty()) {
    run.script.ContinueFrom(*earlier);
    OwnedByEarlier(*earlier, run.owned);
  }
  if (DirectoryExists(folder)) {
    ProtectDirectory(folder);
  } else {
    const bool made = DirectoryExists(run.destination) || ForceDirectoriesLogged(run.destination, &run.script);
    if (!made || !run.script.Append(L"rmDir", {folder}) || !CreateProtectedDirectory(folder)) {
      const DWORD error = GetLastError();
      RemoveUnrecordedFolders(run.script.Lines());
      view.ShowError(L"Der Ordner \"" + folder + L"\" l\u00e4sst sich nicht anlegen: " + SystemErrorText(error) +
                     L"\nEs wurde nichts ver\u00e4ndert.");
      return false;
    }
    run.freshFolders.insert(PathKey(folder));
    if (destinationIsNew) run.freshFolders.insert(PathKey(run.destination));
  }
  run.journal.Start(run.ScriptPath(), run.script.Lines());
  run.script.AttachWriter(&run.journal);
  return true;
}

bool TargetPresent(const RunState& run, const std::wstring& folderKey, const std::wstring& target) {
  if (run.freshFolders.count(folderKey)) return run.owned.count(PathKey(target)) > 0;
  return FileExists(target);
}

// The name of the file at Path as the file system keeps it; Fallback when it cannot say.
std::wstring NameOnDisk(const std::wstring& path, const std::wstring& fallback) {
  WIN32_FIND_DATAW found;
  const FindHandle find(FindFirstFileW(path.c_str(), &found));
  if (!find) return fallback;
  return found.cFileName;
}

// Removes a file of the product's own so that the entry can take its place.
bool RemoveOwnFile(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) return true;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) && DeleteFileW(path.c_str()))
    return true;
  SetLastError(error);
  return false;
}

// Removes Dir and the folders above it up to the uninstall folder while they are empty: backup
// folders made for a file that went back to its place.
void RemoveEmptyBackupFolders(const RunState& run, std::wstring dir) {
  const std::wstring folder = run.UninstallFolder();
  while (dir.size() > folder.size() && RemoveDirectoryW(dir.c_str())) dir = ExtractFilePath(ExcludeTrailingBackslash(dir));
}

// Stops the run at a file: the message names it and the reason, and says how to take back what
// was done so far.
void StopAt(InstallView& view, const RunState& run, const std::wstring& text) {
  view.ShowError(text + FormatText(kUndoHint, {run.UninstallFolder() + UninstallProgram}));
}

// Moves the user's file at Target into its backup slot, recorded before it moves. False, after
// showing why, when that cannot be done; the file is then untouched and no line stays.
bool BackUp(InstallView& view, RunState& run, const std::wstring& target, const std::wstring& backup,
            const std::wstring& backupDir) {
  std::wstring problem;
  DWORD error = ERROR_SUCCESS;
  if (GetFileAttributesW(backup.c_str()) != INVALID_FILE_ATTRIBUTES) {
    problem = L"an ihrem Platz in der Sicherung \"" + backup + L"\" liegt schon eine Datei";
  } else if (!ForceDirectories(backupDir)) {
    error = GetLastError();
    problem = L"der Ordner \"" + backupDir + L"\" l\u00e4sst sich nicht anlegen: " + SystemErrorText(error);
  } else {
    Record(run.script, L"Move", {target, backup});
    // The line is durable before the user's file leaves its place.
    run.journal.Flush();
    if (MoveFileW(target.c_str(), backup.c_str())) return true;
    error = GetLastError();
    run.script.RetractLast();
    RemoveEmptyBackupFolders(run, backupDir);
    problem = L"sie l\u00e4sst sich nicht nach \"" + backup + L"\" verschieben: " + SystemErrorText(error);
  }
  StopAt(view, run, L"Die vorhandene Datei \"" + target + L"\" wird nicht \u00fcberschrieben, denn " + problem + L".");
  return false;
}

// Ends the extraction however the loop is left, by an exception too: nothing of it then stays
// open in the folders written into, which the undo may remove.
class ExtractionScope {
 public:
  explicit ExtractionScope(InstallArchive& archive) : archive_(archive) {}
  ~ExtractionScope() { archive_.EndExtraction(); }
  ExtractionScope(const ExtractionScope&) = delete;
  ExtractionScope& operator=(const ExtractionScope&) = delete;

 private:
  InstallArchive& archive_;
};

// False when the loop stopped at an entry that failed.
bool ExtractEntries(InstallView& view, RunState& run) {
  InstallArchive& archive = view.Archive();
  const ExtractionScope scope(archive);
  const std::wstring& base = run.destination;
  const int count = archive.Count();
  for (int i = 0; i < count; ++i) {
    const std::wstring entryName = archive.EntryName(i);
    const std::wstring entryDir = ExtractFilePath(entryName);
    const std::wstring entryFile = ExtractFileName(entryName);
    const std::wstring folderKey = PathKey(base + entryDir);
    if (!run.freshFolders.count(folderKey) && !DirectoryExists(base + entryDir)) {
      if (!ForceDirectoriesLogged(base + entryDir, &run.script)) {
        StopAt(view, run, L"Der Ordner \"" + base + entryDir + L"\" l\u00e4sst sich nicht anlegen: " +
                              SystemErrorText(GetLastError()));
        return false;
      }
      run.freshFolders.insert(folderKey);
    }

    if (!entryFile.empty()) {
      const std::wstring target = base + entryDir + entryFile;
      const std::wstring targetKey = PathKey(target);
      std::wstring usersFile, backup;
      bool backedUp = false;
      if (run.owned.count(targetKey)) {
        // The product's own file from before: replaced, its undo already in the script.
        if (!RemoveOwnFile(target)) {
          StopAt(view, run, L"Die Datei \"" + target + L"\" l\u00e4sst sich nicht ersetzen: " +
                                SystemErrorText(GetLastError()));
          return false;
        }
      } else if (TargetPresent(run, folderKey, target)) {
        // The user's file keeps its own letter case, in the backup and when it comes back.
        const std::wstring name = NameOnDisk(target, entryFile);
        usersFile = base + entryDir + name;
        backup = base + UninstallFolderName + entryDir + name;
        if (!BackUp(view, run, usersFile, backup, base + UninstallFolderName + entryDir)) return false;
        backedUp = true;
      } else {
        Record(run.script, L"Delete", {target});
      }
      std::wstring message;
      if (archive.Extract(i, base + entryDir, message) != 0) {
        // Put the user's file back where it was, and its line with it; or say where it waits.
        if (backedUp && MoveFileW(backup.c_str(), usersFile.c_str())) {
          run.script.RetractLast();
          RemoveEmptyBackupFolders(run, ExtractFilePath(backup));
          message += L"\n\nDie vorhandene Datei \"" + usersFile + L"\" ist wieder an ihrem Platz.";
        } else if (backedUp) {
          message += L"\n\nDie vorhandene Datei \"" + usersFile + L"\" liegt in \"" + backup + L"\".";
        }
        StopAt(view, run, message);
        return false;
      }
      run.owned.insert(targetKey);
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
  const std::wstring archivePath = source + DataArchiveName;
  run.script.AppendHeader(run.UninstallFolder());

  // Nothing is changed until everything that can be known beforehand is right.
  if (!FileExists(archivePath)) {
    view.ShowMessage(GetLangText(903, L"Datendatei nicht gefunden!"));
    return;
  }
  InstallArchive& archive = view.Archive();
  // A damaged archive is reported like a missing one: nothing has been changed yet.
  if (!archive.Open(archivePath)) return;
  RequireRecordable(run.ScriptPath());
  RequireRecordable(ProgramDir() + UninstallProgram);
  if (!AcceptAllEntries(view, destination)) return;
  if (!FileExists(ProgramDir() + UninstallProgram)) {
    view.ShowError(L"Das Deinstallationsprogramm \"" + ProgramDir() + UninstallProgram +
                   L"\" fehlt.\nEs wurde nichts ver\u00e4ndert.");
    return;
  }
  StringList earlier;
  const bool haveEarlier = FileExists(run.ScriptPath());
  if (haveEarlier) earlier = LoadUninstallScript(run.ScriptPath());
  const bool takeEarlier = haveEarlier && TakeEarlierScript(destination, earlier);

  if (!StartJournal(view, run, takeEarlier ? &earlier : nullptr)) return;
  std::wstring message;
  if (!CopyUninstaller(destination, message)) {
    view.ShowError(message);
    return;
  }

  const bool extractionOk = ExtractEntries(view, run);

  if (extractionOk && !view.CancelRequested() && RegisterUninstaller(destination, run.script, archive.TotalSize()) &&
      !view.CancelRequested() &&
      CreateProductShortcuts(destination, run.script, {view.StartMenuFolder(), view.DesktopChecked()})) {
    view.SetProgressText(GetLangText(904, L"Schreibe Registry Schl\u00fcssel ... "));
    Record(run.script, L"DelRegKey", {ProductKey});
    WriteRegDateTime(ProductKey, L"Version", 0.0);
    WriteRegString(ProductKey, L"InstallPath", destination);
    run.journal.Close();
    view.SetResult(GetLangText(905, L"Installation erfolgreich fertig gestellt."), kSuccessColor, true);
    view.SetProgressText(L"");
    view.SetProgressPosition(0);
    view.SetSetupStep(0);
  }
}

// Runs on every way out. With Pending set an error is already on its way to the error display;
// a journal that cannot be closed is then shown here. Otherwise that error is thrown after the
// failure is shown.
void FinalStep(InstallView& view, RunState& run, bool pending) {
  std::exception_ptr closeError;
  try {
    run.script.AttachWriter(nullptr);
    run.journal.Close();
  } catch (...) {
    closeError = std::current_exception();
  }
  // Without its script on disk the installation cannot be undone: that is no success.
  if (closeError || view.SetupStep() > 0) {
    view.SetSetupStep(-1);
    view.SetResult(GetLangText(906, L"Fehler w\u00e4hrend der Installation."), kFailureColor, true);
  } else {
    view.EnableNext(GetLangText(907, L"&Schlie\u00dfen"));
    view.DisableCancel();
  }
  if (!closeError) return;
  if (pending)
    view.ShowError(ErrorText(closeError));
  else
    std::rethrow_exception(closeError);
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
