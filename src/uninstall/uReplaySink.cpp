#include "uReplaySink.h"

#include <cwctype>

#include "fileutil.h"
#include "registry.h"
#include "uUninstallConst.h"
#include "winhandles.h"

bool IsAbsoluteScriptPath(const std::wstring& path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() >= 3 && std::iswalpha(path[0]) && path[1] == L':' && separator(path[2]))
    return true;
  return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

FileReplaySink::FileReplaySink(const std::wstring& folder, const std::wstring& programFile,
                               std::function<void(int, int)> onProgress)
    : onProgress_(std::move(onProgress)) {
  for (const std::wstring& path :
       {folder + ScriptFileName, folder + LanguageFileName, programFile}) {
    Guarded g;
    g.name = CanonicalName(path);
    g.known = IdOf(path, g.id);
    guarded_.push_back(std::move(g));
  }
}

std::wstring FileReplaySink::CanonicalName(const std::wstring& path) {
  std::wstring full = FullFileName(path);
  const DWORD n = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (n > 0) {
    std::wstring longName(n, L'\0');
    const DWORD got = GetLongPathNameW(full.c_str(), &longName[0], n);
    if (got > 0 && got < n) {
      longName.resize(got);
      full = std::move(longName);
    }
  }
  return full;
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
  const std::wstring name = CanonicalName(path);
  for (const Guarded& g : guarded_) {
    if (known && g.known && id == g.id) return true;
    if (CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), g.name.c_str(),
                             static_cast<int>(g.name.size()), TRUE) == CSTR_EQUAL)
      return true;
  }
  return false;
}

bool FileReplaySink::MayTouch(const std::wstring& path) const {
  return IsAbsoluteScriptPath(path) && !IsProtected(path);
}

void FileReplaySink::Progress(int position, int count) {
  if (onProgress_) onProgress_(position, count);
}

void FileReplaySink::Move(const std::wstring& installed, const std::wstring& backup) {
  if (!MayTouch(installed)) return;
  // A backup field that cannot name the backup only leaves the move undone; one that names a
  // guarded file leaves the whole line undone, so that the file stays where it is.
  const bool backupUsable = IsAbsoluteScriptPath(backup);
  if (backupUsable && IsProtected(backup)) return;
  if (!DeleteFileW(installed.c_str())) {
    SetFileAttributesW(installed.c_str(), FILE_ATTRIBUTE_ARCHIVE);
    DeleteFileW(installed.c_str());
  }
  if (backupUsable)
    MoveFileExW(backup.c_str(), installed.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

void FileReplaySink::Delete(const std::wstring& file) {
  if (MayTouch(file)) DeleteFileW(file.c_str());
}

void FileReplaySink::DeleteRegKey(const std::wstring& keyPath) {
  if (!KeyPathNamesRoot(keyPath)) DeleteRegEntry(keyPath, L"", true);
}

void FileReplaySink::DelRen(const std::wstring& file) {
  const std::wstring renamed = file + L".ren";
  if (!MayTouch(file) || !MayTouch(renamed)) return;
  MoveFileW(file.c_str(), renamed.c_str());
  DeleteFileW(renamed.c_str());
}

void FileReplaySink::RemoveDir(const std::wstring& dir) {
  if (IsAbsoluteScriptPath(dir)) RemoveDirectoryW(dir.c_str());
}
