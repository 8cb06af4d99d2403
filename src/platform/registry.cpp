#include "registry.h"

#include <cstring>
#include <vector>

#include "errors.h"
#include "syserror.h"
#include "textutil.h"
#include "uscript.h"
#include "winhandles.h"

namespace {

// Opens Key below HKEY_LOCAL_MACHINE, creating the chain; false when that is not possible.
bool CreateMachineKey(const std::wstring& key, RegKey& out) {
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, RegSubKeyPath(key).c_str(), 0, nullptr,
                         REG_OPTION_NON_VOLATILE, RegAccessMask, nullptr, out.put(),
                         nullptr) == ERROR_SUCCESS;
}

void SetValue(const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
              DWORD size) {
  RegKey k;
  if (!CreateMachineKey(key, k)) return;
  const LONG error =
      RegSetValueExW(k.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
  if (error != ERROR_SUCCESS)
    throw AppError(FormatText(L"Fehler beim Setzen der Daten für '%s'", {name}) + L"\n" +
                   SystemErrorText(static_cast<DWORD>(error)));
}

// True when Key (opened with REG_OPTION_OPEN_LINK) is a symbolic link to another key.
bool IsLinkKey(HKEY key) {
  DWORD type = 0;
  return RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
             ERROR_SUCCESS &&
         type == REG_LINK;
}

// Deletes an open link key itself; the key it points to is not touched. Only the native call
// deletes by handle: every by-name deletion would follow the link.
void DeleteLinkKey(HKEY link) {
  using NtDeleteKeyProc = LONG(NTAPI*)(HANDLE);
  static const auto ntDeleteKey = reinterpret_cast<NtDeleteKeyProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
  if (ntDeleteKey) ntDeleteKey(link);
}

// Deletes SubKey of Parent with all its subkeys, the last index first. Symbolic links are
// never followed: a link below the key goes as a link, so nothing outside the key is deleted.
// The result of deleting SubKey itself; a key that is not there counts as deleted.
LONG DeleteKeyTree(HKEY parent, const std::wstring& subKey) {
  RegKey key;
  const LONG opened = RegOpenKeyExW(parent, subKey.c_str(), REG_OPTION_OPEN_LINK, RegAccessMask, key.put());
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  if (IsLinkKey(key.get())) {
    DeleteLinkKey(key.get());
    return ERROR_SUCCESS;
  }
  DWORD count = 0, longest = 0;
  if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
    std::vector<wchar_t> name(longest + 1);
    for (DWORD index = count; index-- > 0;) {
      DWORD length = static_cast<DWORD>(name.size());
      if (RegEnumKeyExW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr,
                        nullptr) != ERROR_SUCCESS)
        continue;
      DeleteKeyTree(key.get(), std::wstring(name.data(), length));
    }
  }
  key.reset();
  const LONG deleted = RegDeleteKeyExW(parent, subKey.c_str(), KEY_WOW64_32KEY, 0);
  return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
}

// The text of the string value Name of an open key (REG_SZ or REG_EXPAND_SZ, unexpanded), its
// type in Type; "" when it is missing, unreadable or not a string.
std::wstring StringValue(HKEY key, const std::wstring& name, DWORD& type) {
  DWORD size = 0;
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::wstring();
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  DWORD got = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value[0]), &got) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::wstring();
  value.resize(got / sizeof(wchar_t));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

}  // namespace

std::wstring ReadRegString(const std::wstring& key, const std::wstring& name) {
  RegKey k;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, RegSubKeyPath(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                    k.put()) != ERROR_SUCCESS)
    return std::wstring();
  DWORD type = 0;
  std::wstring value = StringValue(k.get(), name, type);
  return type == REG_SZ ? value : std::wstring();
}

std::wstring RegSubKeyPath(const std::wstring& keyPath) {
  const size_t first = keyPath.find_first_not_of(L'\\');
  if (first == std::wstring::npos) return std::wstring();
  return keyPath.substr(first, keyPath.find_last_not_of(L'\\') - first + 1);
}

void WriteRegString(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
  SetValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteRegDword(const std::wstring& key, const std::wstring& name, DWORD value) {
  SetValue(key, name, REG_DWORD, &value, sizeof value);
}

void WriteRegDateTime(const std::wstring& key, const std::wstring& name, double value) {
  static_assert(sizeof(double) == 8, "the date-time is stored as an 8-byte double");
  unsigned char bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);  // x86: little-endian, as stored
  SetValue(key, name, REG_BINARY, bytes, sizeof bytes);
}

LONG DeleteRegEntry(const std::wstring& key, const std::wstring& name, bool deleteKey) {
  if (KeyPathNamesRoot(key)) return ERROR_INVALID_PARAMETER;
  const std::wstring path = RegSubKeyPath(key);
  RegKey k;
  const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, RegAccessMask, k.put());
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  if (!deleteKey) {
    const LONG deleted = RegDeleteValueW(k.get(), name.c_str());
    return deleted == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : deleted;
  }
  if (!name.empty()) return DeleteKeyTree(k.get(), name);
  k.reset();
  return DeleteKeyTree(HKEY_LOCAL_MACHINE, path);
}

bool RemoveEmptyMachineKey(const std::wstring& key) {
  if (KeyPathNamesRoot(key)) return false;
  const std::wstring path = RegSubKeyPath(key);
  {
    RegKey k;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), REG_OPTION_OPEN_LINK, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                      k.put()) != ERROR_SUCCESS)
      return false;
    DWORD subKeys = 0, values = 0;
    if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS ||
        subKeys != 0 || values != 0)
      return false;
  }
  return RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WOW64_32KEY, 0) == ERROR_SUCCESS;
}

std::wstring ReadRegIniString(HKEY root, const std::wstring& key, const std::wstring& section,
                              const std::wstring& name) {
  RegKey k, s;
  if (RegCreateKeyExW(root, RegSubKeyPath(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      RegAccessMask, nullptr, k.put(), nullptr) != ERROR_SUCCESS)
    return std::wstring();
  if (RegOpenKeyExW(k.get(), section.c_str(), 0, RegAccessMask, s.put()) != ERROR_SUCCESS)
    return std::wstring();
  DWORD type = 0;
  return StringValue(s.get(), name, type);
}
