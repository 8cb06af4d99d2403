// Registry checks, always in the 32-bit view (KEY_WOW64_32KEY): what our 32-bit programs see on
// 64-bit Windows, and what their 64-bit twins under test write. A leading backslash in a key
// path is allowed.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zv::e2e {

struct RegValue {
  DWORD type = REG_NONE;
  std::wstring text;  // REG_SZ, REG_EXPAND_SZ (unexpanded); REG_MULTI_SZ with '\n' between
  DWORD number = 0;   // REG_DWORD
  std::vector<BYTE> raw;
};

// nullopt when the key or the value does not exist; other failures throw DriverError.
std::optional<RegValue> ReadRegValue(HKEY root, const std::wstring& key, const std::wstring& name);
// nullopt also when the value is of another type.
std::optional<std::wstring> ReadRegString(HKEY root, const std::wstring& key,
                                          const std::wstring& name);
std::optional<DWORD> ReadRegDword(HKEY root, const std::wstring& key, const std::wstring& name);
bool RegKeyExists(HKEY root, const std::wstring& key);
std::vector<std::wstring> RegSubkeys(HKEY root, const std::wstring& key);     // empty when missing
std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& key);  // empty when missing

// For setting up and cleaning up a scenario's machine.
void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& name,
                    const std::wstring& value);
void WriteRegDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
void DeleteRegTree(HKEY root, const std::wstring& key);  // a missing key is fine

}  // namespace zv::e2e
