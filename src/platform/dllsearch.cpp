#include "dllsearch.h"

#include <string>

namespace {

// Windows 7 has SetDefaultDllDirectories only with its security update, so it is looked up.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);

bool HasSearchFlags() {
  static const bool has = [] {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel && GetProcAddress(kernel, "SetDefaultDllDirectories") != nullptr;
  }();
  return has;
}

}  // namespace

void SecureDllSearch() {
  static bool done = false;
  if (done) return;
  done = true;
  if (HasSearchFlags()) {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
  if (HasSearchFlags()) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Without the search flags: the full System32 path leaves the loader nothing to search.
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(system, n) + L"\\" + name).c_str());
}
