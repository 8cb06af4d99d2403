#include "self_removal.h"

#include <windows.h>

#include <set>

#include "registry.h"
#include "replay_scope.h"
#include "uUninstallConst.h"
#include "uscript.h"

namespace {

// The folders the backups of Lines' Move lines lay in, below Folder, the deepest first. Setup
// makes them without logging them; no other folder below Folder is the uninstaller's to remove.
StringList BackupFolders(const std::wstring& folder, const StringList& lines) {
  std::set<std::wstring> found;
  for (size_t i = 1; i < lines.size(); ++i) {
    const ScriptLine line = ParseScriptLine(lines[i]);
    const std::wstring backup = PlainDrivePath(line.second);
    if (line.command != ScriptCommand::Move || !IsBelow(backup, folder)) continue;
    for (size_t at = backup.find(L'\\', folder.size()); at != std::wstring::npos; at = backup.find(L'\\', at + 1))
      found.insert(backup.substr(0, at + 1));
  }
  StringList deepestFirst(found.rbegin(), found.rend());
  return deepestFirst;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

void RemoveUninstallerTraces(const std::wstring& folder, const std::wstring& programFile, const StringList& lines,
                             const StringList& folders, const std::wstring& vendorKey) {
  const std::wstring plainFolder = PlainDrivePath(folder);
  DeleteFileW((folder + ScriptFileName).c_str());
  DeleteFileW((folder + UninstallTexts).c_str());
  for (const std::wstring& dir : BackupFolders(plainFolder, lines)) RemoveDirectoryW(dir.c_str());

  // Only the uninstaller Setup put there goes, not a program that merely runs the replay.
  const bool programInside = SamePath(PlainDrivePath(programFile), plainFolder + UninstallProgram);
  if (programInside) MoveFileExW(programFile.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  for (const std::wstring& dir : folders) {
    if (RemoveDirectoryW(dir.c_str()) || !programInside) continue;
    std::wstring plain = PlainDrivePath(dir);
    if (!plain.empty() && plain.back() != L'\\') plain += L'\\';
    // The folders that hold the program: empty once it is gone.
    if (SamePath(plain, plainFolder) || IsBelow(plainFolder, plain))
      MoveFileExW(dir.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
  if (!vendorKey.empty()) RemoveEmptyMachineKey(vendorKey);
}
