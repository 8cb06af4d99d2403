#include "replay_scope.h"

#include <cwctype>

namespace {

const wchar_t kOutside[] = L"au\u00dferhalb der Installation";
const wchar_t kNoPath[] = L"kein einfacher Pfad auf einem Laufwerk";

bool SameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  return true;
}

bool StartsWithText(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Key path as "A\B\C": no backslash at either end, none doubled; "" when it names the root or
// holds an empty part.
std::wstring PlainKeyPath(const std::wstring& keyPath) {
  const size_t first = keyPath.find_first_not_of(L'\\');
  if (first == std::wstring::npos) return std::wstring();
  const std::wstring key = keyPath.substr(first, keyPath.find_last_not_of(L'\\') - first + 1);
  return key.find(L"\\\\") == std::wstring::npos ? key : std::wstring();
}

}  // namespace

std::wstring PlainDrivePath(const std::wstring& path) {
  if (path.size() < 3 || !std::iswalpha(path[0]) || path[1] != L':' || (path[2] != L'\\' && path[2] != L'/'))
    return std::wstring();
  std::wstring out = path.substr(0, 2);
  size_t i = 2;
  while (i < path.size()) {
    while (i < path.size() && (path[i] == L'\\' || path[i] == L'/')) ++i;
    size_t end = i;
    while (end < path.size() && path[end] != L'\\' && path[end] != L'/') ++end;
    const std::wstring part = path.substr(i, end - i);
    out += L'\\';
    if (part.empty()) break;  // the trailing separator of a folder
    if (part == L"." || part == L".." || part.back() == L'.' || part.back() == L' ') return std::wstring();
    for (wchar_t c : part)
      if (c < 0x20 || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
        return std::wstring();
    out += part;
    i = end;
  }
  return out;
}

bool IsBelow(const std::wstring& path, const std::wstring& folder) {
  return !folder.empty() && folder.back() == L'\\' && path.size() > folder.size() && StartsWithText(path, folder);
}

std::wstring DestinationOfHeader(const std::wstring& header, const std::wstring& folder) {
  const std::wstring plainHeader = PlainDrivePath(header), plainFolder = PlainDrivePath(folder);
  if (plainHeader.empty() || plainHeader.back() != L'\\' || !SameText(plainHeader, plainFolder)) return std::wstring();
  const size_t cut = plainHeader.find_last_of(L'\\', plainHeader.size() - 2);
  // The uninstall folder always lies in a folder below a drive's root.
  if (cut == std::wstring::npos || cut < 3) return std::wstring();
  return plainHeader.substr(0, cut + 1);
}

std::wstring FileOutsideReason(const ReplayScope& scope, const std::wstring& file) {
  const std::wstring path = PlainDrivePath(file);
  if (path.empty() || path.back() == L'\\') return kNoPath;
  if (IsBelow(path, PlainDrivePath(scope.destination))) return std::wstring();
  const std::wstring menu = PlainDrivePath(scope.menuFolder);
  if (IsBelow(path, menu) && path.find(L'\\', menu.size()) == std::wstring::npos) return std::wstring();
  for (const std::wstring& link : scope.desktopLinks)
    if (!link.empty() && SameText(path, PlainDrivePath(link))) return std::wstring();
  return kOutside;
}

std::wstring FolderOutsideReason(const ReplayScope& scope, const std::wstring& dir) {
  std::wstring path = PlainDrivePath(dir);
  if (path.empty()) return kNoPath;
  if (path.back() != L'\\') path += L'\\';
  const std::wstring destination = PlainDrivePath(scope.destination);
  if (!destination.empty() && (SameText(path, destination) || IsBelow(path, destination) || IsBelow(destination, path)))
    return std::wstring();
  const std::wstring menu = PlainDrivePath(scope.menuFolder), root = PlainDrivePath(scope.menuRoot);
  if (!menu.empty() && (SameText(path, menu) || IsBelow(path, menu) || (IsBelow(menu, path) && IsBelow(path, root))))
    return std::wstring();
  return kOutside;
}

std::wstring KeyOutsideReason(const ReplayScope& scope, const std::wstring& keyPath) {
  const std::wstring key = PlainKeyPath(keyPath);
  if (!key.empty()) {
    for (const std::wstring& allowed : scope.keys) {
      const std::wstring base = PlainKeyPath(allowed);
      if (base.empty()) continue;
      if (SameText(key, base) || StartsWithText(key, base + L"\\")) return std::wstring();
    }
  }
  return L"kein Schl\u00fcssel des Produkts";
}
