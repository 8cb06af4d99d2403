#include "uReplaySink.h"

#include <algorithm>

#include "fileutil.h"
#include "pathutil.h"
#include "registry.h"
#include "syserror.h"
#include "uUninstallConst.h"
#include "winhandles.h"

namespace {

bool Gone(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

StepResult FailWith(DWORD error) { return StepResult::Fail(SystemErrorText(error)); }

std::wstring UpperCase(std::wstring text) {
  if (!text.empty()) CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
  return text;
}

}  // namespace

FileReplaySink::FileReplaySink(const std::wstring& folder, const std::wstring& programFile, ReplayScope scope,
                               std::function<void(int, int)> onProgress)
    : scope_(std::move(scope)), onProgress_(std::move(onProgress)) {
  for (const std::wstring& path : {folder + ScriptFileName, folder + UninstallTexts, programFile}) {
    Guarded g;
    g.name = LongPathName(path);
    g.known = IdOf(path, g.id);
    guarded_.push_back(std::move(g));
    FileId folderId;
    if (!IdOf(ExtractFilePath(FullFileName(path)), folderId)) guardedFoldersKnown_ = false;
    guardedFolders_.push_back(folderId);
  }
}

bool FileReplaySink::IdOf(const std::wstring& path, FileId& id) {
  // No access asked for: this only reads the identity, and works on files others hold open.
  KernelHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &info)) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.indexHigh = info.nFileIndexHigh;
  id.indexLow = info.nFileIndexLow;
  return true;
}

bool FileReplaySink::IsProtected(const std::wstring& path) const {
  FileId id;
  const bool known = IdOf(path, id);
  const std::wstring name = LongPathName(path);
  for (const Guarded& g : guarded_) {
    if (known && g.known && id == g.id) return true;
    if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), g.name.c_str(),
                             static_cast<int>(g.name.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

bool FileReplaySink::MayBeGuarded(const std::wstring& path) {
  if (!guardedFoldersKnown_) return true;
  const std::wstring folder = ExtractFilePath(PlainDrivePath(path));
  auto [it, fresh] = inGuardedFolder_.emplace(UpperCase(folder), true);
  if (fresh) {
    FileId id;
    if (!IdOf(folder, id)) {
      // Not known yet: checked in full, and asked again next time.
      inGuardedFolder_.erase(it);
      return true;
    }
    it->second = std::find(guardedFolders_.begin(), guardedFolders_.end(), id) != guardedFolders_.end();
  }
  return it->second;
}

bool FileReplaySink::PassesThroughLink(const std::wstring& path) {
  const std::wstring plain = PlainDrivePath(path);
  const std::wstring destination = PlainDrivePath(scope_.destination);
  // Outside the destination the folders are the system's own (start menu, desktops).
  if (!IsBelow(plain, destination)) return false;
  for (size_t at = plain.find(L'\\', destination.size()); at != std::wstring::npos;
       at = plain.find(L'\\', at + 1)) {
    const std::wstring folder = plain.substr(0, at);
    auto [it, fresh] = linkFolders_.emplace(UpperCase(folder), false);
    if (fresh) {
      const DWORD attributes = GetFileAttributesW(folder.c_str());
      it->second = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    if (it->second) return true;
  }
  return false;
}

std::wstring FileReplaySink::Refusal(const std::wstring& path) {
  std::wstring reason = FileOutsideReason(scope_, path);
  if (reason.empty() && PassesThroughLink(path)) reason = L"f\u00fchrt \u00fcber eine Verkn\u00fcpfung hinaus";
  if (reason.empty() && MayBeGuarded(path) && IsProtected(path)) reason = L"eine Datei des Deinstallationsprogramms";
  return reason;
}

void FileReplaySink::Progress(int position, int count) {
  if (onProgress_) onProgress_(position, count);
}

StepResult FileReplaySink::Move(const std::wstring& installed, const std::wstring& backup) {
  std::wstring reason = Refusal(installed);
  if (reason.empty()) reason = Refusal(backup);
  if (!reason.empty()) return StepResult::Outside(reason);
  const DWORD backupAttributes = GetFileAttributesW(backup.c_str());
  if (backupAttributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return Gone(error) ? StepResult::Ok() : FailWith(error);
  }
  if (backupAttributes & FILE_ATTRIBUTE_DIRECTORY) return StepResult::Outside(L"die Sicherung ist ein Ordner");
  if (!DeleteFileW(installed.c_str()) && !Gone(GetLastError())) {
    SetFileAttributesW(installed.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    if (!DeleteFileW(installed.c_str()) && !Gone(GetLastError())) return FailWith(GetLastError());
  }
  if (!MoveFileExW(backup.c_str(), installed.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
    return FailWith(GetLastError());
  return StepResult::Ok();
}

StepResult FileReplaySink::Delete(const std::wstring& file) {
  const std::wstring reason = Refusal(file);
  if (!reason.empty()) return StepResult::Outside(reason);
  if (DeleteFileW(file.c_str()) || Gone(GetLastError())) return StepResult::Ok();
  return FailWith(GetLastError());
}

StepResult FileReplaySink::DeleteRegKey(const std::wstring& keyPath) {
  const std::wstring reason = KeyOutsideReason(scope_, keyPath);
  if (!reason.empty()) return StepResult::Outside(reason);
  const LONG error = DeleteRegEntry(keyPath, L"", true);
  return error == ERROR_SUCCESS ? StepResult::Ok() : FailWith(static_cast<DWORD>(error));
}

StepResult FileReplaySink::DelRen(const std::wstring& file) {
  const std::wstring renamed = file + L".ren";
  std::wstring reason = Refusal(file);
  if (reason.empty()) reason = Refusal(renamed);
  if (!reason.empty()) return StepResult::Outside(reason);
  if (!MoveFileW(file.c_str(), renamed.c_str())) {
    const DWORD error = GetLastError();
    return Gone(error) ? StepResult::Ok() : FailWith(error);
  }
  if (!DeleteFileW(renamed.c_str())) return FailWith(GetLastError());
  return StepResult::Ok();
}

StepResult FileReplaySink::RemoveDir(const std::wstring& dir) {
  const std::wstring reason = FolderOutsideReason(scope_, dir);
  if (!reason.empty()) return StepResult::Outside(reason);
  RemoveDirectoryW(dir.c_str());
  return StepResult::Ok();
}
