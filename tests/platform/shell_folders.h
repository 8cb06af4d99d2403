// The user's desktop as the installer finds it: the folder the shell's registry entry names.
// Read here without the code under test.
#pragma once
#include <windows.h>

#include <string>

inline std::wstring DesktopFolder() {
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
               L"Desktop", RRF_RT_REG_SZ, nullptr, value, &size);
  return value;
}
