#include "entry_check.h"

#include <windows.h>

#include <cwctype>

#include "entry_names.h"
#include "product_settings.h"

namespace {

// "READ~1.TXT": a base of at most eight characters with "~" and a digit in it, an extension of
// at most three. Such a name may open another file that has it as its short name.
bool LooksLikeShortName(const std::wstring& part) {
  const size_t dot = part.find(L'.');
  const std::wstring base = part.substr(0, dot);
  const size_t extension = dot == std::wstring::npos ? 0 : part.size() - dot - 1;
  if (base.empty() || base.size() > 8 || extension > 3) return false;
  const size_t tilde = base.find(L'~');
  return tilde != std::wstring::npos && tilde + 1 < base.size() && std::iswdigit(base[tilde + 1]);
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::wstring EntryRefusalReason(const std::wstring& name, const std::wstring& destination) {
  const std::wstring unsafe = UnsafeNameReason(name);
  if (!unsafe.empty()) return unsafe;
  if (name.find_first_of(L";\r\n") != std::wstring::npos) return L"\";\" im Namen";

  const bool folder = name.back() == L'\\';
  const std::wstring path = folder ? name.substr(0, name.size() - 1) : name;
  size_t start = 0;
  for (bool first = true; start <= path.size(); first = false) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring::npos) end = path.size();
    const std::wstring part = path.substr(start, end - start);
    if (part.empty() || part == L".") return L"leerer Namensteil";
    if (part.back() == L'.' || part.back() == L' ') return L"Punkt oder Leerzeichen am Ende eines Namensteils";
    if (LooksLikeShortName(part)) return L"Kurzname (\"~\")";
    if (first && SameText(part + L"\\", UninstallFolderName)) return L"liegt im Deinstallationsordner";
    start = end + 1;
  }

  // The backup lies below the uninstall folder, so its path is the longer one.
  const std::wstring backup = destination + UninstallFolderName + name;
  // CreateDirectoryW takes 12 characters less than MAX_PATH (room for an 8.3 name).
  if (backup.size() >= (folder ? MAX_PATH - 12 : MAX_PATH)) return L"Pfad zu lang";
  return std::wstring();
}
