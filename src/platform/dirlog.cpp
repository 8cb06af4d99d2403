#include "dirlog.h"

#include <windows.h>

#include "fileutil.h"
#include "pathutil.h"

bool ForceDirectories(const std::wstring& dir) {
  const size_t end = dir.find_last_not_of(L'\\');
  if (end == std::wstring::npos) return false;
  const std::wstring path = dir.substr(0, end + 1);
  if (DirectoryExists(path)) return true;
  if (IsRootPath(path)) return false;
  const std::wstring parent = ExtractFilePath(path);
  // A parent no shorter than the path ("x:") cannot be climbed to.
  if (parent.size() >= path.size()) return false;
  if (!parent.empty() && !ForceDirectories(parent)) return false;
  return CreateDirectoryW(path.c_str(), nullptr) || DirectoryExists(path);
}

bool ForceDirectoriesLogged(const std::wstring& dir, UninstallScript* script) {
  if (DirectoryExists(dir)) return true;
  if (IsRootPath(dir)) return false;  // a drive or share that is not there: nothing to create
  const std::wstring parent = ExtractFilePath(ExcludeTrailingBackslash(dir));
  if (parent.size() >= dir.size()) return false;
  if (!parent.empty() && !DirectoryExists(parent)) ForceDirectoriesLogged(parent, script);
  if (script && !script->Append(L"rmDir", {dir})) return false;
  return ForceDirectories(dir);
}
