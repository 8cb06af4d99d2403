#include "pathutil.h"

namespace {
const wchar_t kSeparators[] = L"\\:";
}

std::wstring ExtractFilePath(const std::wstring& path) {
  const size_t cut = path.find_last_of(kSeparators);
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

std::wstring ExtractFileName(const std::wstring& path) {
  const size_t cut = path.find_last_of(kSeparators);
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext) {
  const size_t dot = path.find_last_of(L'.');
  const size_t separator = path.find_last_of(kSeparators);
  if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
    return path + ext;
  return path.substr(0, dot) + ext;
}

std::wstring ExcludeTrailingBackslash(const std::wstring& path) {
  if (!path.empty() && path.back() == L'\\') return path.substr(0, path.size() - 1);
  return path;
}

bool IsRootPath(const std::wstring& path) {
  const size_t end = path.find_last_not_of(L'\\');
  if (end == std::wstring::npos) return true;  // "" or backslashes only
  const std::wstring p = path.substr(0, end + 1);
  if (p.size() == 2 && p[1] == L':') return true;
  if (p.size() > 2 && p[0] == L'\\' && p[1] == L'\\') {
    // \\server\share: at most the one separator between server and share.
    const size_t first = p.find(L'\\', 2);
    return first == std::wstring::npos || p.find(L'\\', first + 1) == std::wstring::npos;
  }
  return false;
}
