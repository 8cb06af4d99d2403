// Machine-wide registry values of the installer and the uninstaller: every key below
// HKEY_LOCAL_MACHINE in the 32-bit view, opened afresh by each call and closed before it returns.
// Key paths are written as "\SOFTWARE\Kalvex Media\Zelvora Demo\", from the root.
#pragma once
#include <windows.h>

#include <string>

// Full access in the 32-bit view, also for reading: KEY_ALL_ACCESS | KEY_WOW64_32KEY.
constexpr REGSAM RegAccessMask = 0xF023F;
static_assert(RegAccessMask == (KEY_ALL_ACCESS | KEY_WOW64_32KEY), "32-bit view, full access");

// Sets Name below Key to Value as REG_SZ, creating Key and every missing key above it.
// A key that cannot be opened or created (no rights) leaves everything as it was, silently.
// Throws AppError "Fehler beim Setzen der Daten für '<Name>'" when the registry refuses the value.
void WriteRegString(const std::wstring& key, const std::wstring& name, const std::wstring& value);

// As WriteRegString, a REG_DWORD.
void WriteRegDword(const std::wstring& key, const std::wstring& name, DWORD value);

// As WriteRegString, the 8 bytes of the date-time double as REG_BINARY.
void WriteRegDateTime(const std::wstring& key, const std::wstring& name, double value);

// DeleteKey: removes subkey Name of Key, or Key itself when Name is empty, with everything
// below it; the key above stays. Otherwise removes value Name of Key. Never creates a key.
// ERROR_SUCCESS also when there was nothing to delete; otherwise the registry's error (no
// rights), which callers that do not look at it pass over. A Key that names the root itself
// ("" or backslashes only) is refused: nothing is deleted.
LONG DeleteRegEntry(const std::wstring& key, const std::wstring& name, bool deleteKey);

// Removes Key below HKEY_LOCAL_MACHINE (32-bit view) when it holds no value and no key; true
// when it did.
bool RemoveEmptyMachineKey(const std::wstring& key);

// A REG_SZ value below HKEY_LOCAL_MACHINE, read only; "" when the key or the value is missing,
// cannot be read or is not a string.
std::wstring ReadRegString(const std::wstring& key, const std::wstring& name);

// Reads a string value the way an INI file is read from the registry: Key below Root is opened
// with RegAccessMask and created when missing; Section below it only opened. Missing section,
// value, or a value that is not a string give "".
std::wstring ReadRegIniString(HKEY root, const std::wstring& key, const std::wstring& section,
                              const std::wstring& name);

// The key path as the registry functions take it: without leading or trailing backslashes.
std::wstring RegSubKeyPath(const std::wstring& keyPath);
