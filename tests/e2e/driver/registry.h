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

// A key and everything below it, one line per key and per value, to compare the registry before
// and after a program ran:
//   SOFTWARE\Vendor\Product
//   SOFTWARE\Vendor\Product "InstallPath" REG_SZ "C:\Games\"
//   SOFTWARE\Vendor\Product\Sub "Count" REG_DWORD 0x00000003
// Keys take the path as given (without the outer backslashes) and the subkey names as stored;
// values follow their key, subkeys after the values, both in name order without case. Binary and
// other data show as hex bytes. A missing key gives an empty dump.
using RegDump = std::vector<std::wstring>;
RegDump DumpRegTree(HKEY root, const std::wstring& key);
// The lines of `before` that `after` lacks ("- line"), then those `after` adds ("+ line").
std::vector<std::wstring> CompareRegDumps(const RegDump& before, const RegDump& after);

// For setting up and cleaning up a scenario's machine.
void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& name,
                    const std::wstring& value);
void WriteRegDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value);
void DeleteRegTree(HKEY root, const std::wstring& key);  // a missing key is fine

}  // namespace zv::e2e
