// The registry read and written without the code under test: values, keys and whole key trees
// to compare before and after. In the 32-bit view (KEY_WOW64_32KEY) unless a call names another:
// what our 32-bit programs see on 64-bit Windows, and what their 64-bit twins under test write.
// A leading backslash in a key path is allowed.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zv::test {

inline constexpr REGSAM kProgramView = KEY_WOW64_32KEY;

struct RegValue {
  DWORD type = REG_NONE;
  std::wstring text;  // REG_SZ, REG_EXPAND_SZ (unexpanded); REG_MULTI_SZ with '\n' between
  DWORD number = 0;   // REG_DWORD
  std::vector<BYTE> raw;
};

// nullopt when the key or the value does not exist; other failures throw SupportError.
std::optional<RegValue> ReadRegValue(HKEY root, const std::wstring& key, const std::wstring& name,
                                     REGSAM view = kProgramView);
// nullopt also when the value is of another type.
std::optional<std::wstring> ReadRegString(HKEY root, const std::wstring& key, const std::wstring& name,
                                          REGSAM view = kProgramView);
std::optional<DWORD> ReadRegDword(HKEY root, const std::wstring& key, const std::wstring& name,
                                  REGSAM view = kProgramView);
bool RegKeyExists(HKEY root, const std::wstring& key, REGSAM view = kProgramView);
// Empty when the key is missing.
std::vector<std::wstring> RegSubkeys(HKEY root, const std::wstring& key, REGSAM view = kProgramView);
std::vector<std::wstring> RegValueNames(HKEY root, const std::wstring& key, REGSAM view = kProgramView);

// A key and everything below it, one line per key and per value, to compare the registry before
// and after a program ran:
//   SOFTWARE\Vendor\Product
//   SOFTWARE\Vendor\Product "InstallPath" REG_SZ "C:\Games\"
//   SOFTWARE\Vendor\Product\Sub "Count" REG_DWORD 0x00000003
// Keys take the path as given (without the outer backslashes) and the subkey names as stored;
// values follow their key, subkeys after the values, both in name order without case. Binary and
// other data show as hex bytes. A missing key gives an empty dump.
using RegDump = std::vector<std::wstring>;
RegDump DumpRegTree(HKEY root, const std::wstring& key, REGSAM view = kProgramView);
// The lines of `before` that `after` lacks ("- line"), then those `after` adds ("+ line").
std::vector<std::wstring> CompareRegDumps(const RegDump& before, const RegDump& after);

// For setting up and cleaning up a test's machine; the key is created where missing.
void WriteRegString(HKEY root, const std::wstring& key, const std::wstring& name, const std::wstring& value,
                    REGSAM view = kProgramView);
void WriteRegDword(HKEY root, const std::wstring& key, const std::wstring& name, DWORD value,
                   REGSAM view = kProgramView);
void DeleteRegTree(HKEY root, const std::wstring& key, REGSAM view = kProgramView);  // a missing key is fine
// A missing key or value is fine.
void DeleteRegValue(HKEY root, const std::wstring& key, const std::wstring& name, REGSAM view = kProgramView);

// The user's shell folder Name ("Desktop", "SendTo", "Start Menu") as the "Shell Folders" key
// names it, which is where our programs look; "" when the value is not there.
std::wstring UserShellFolder(const std::wstring& name);
inline std::wstring DesktopFolder() { return UserShellFolder(L"Desktop"); }

}  // namespace zv::test
