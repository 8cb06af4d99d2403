// No DLL from the program's own folder: the search is restricted to System32 at start, and
// DLLs that are not known DLLs are loaded explicitly from there.
#pragma once
#include <windows.h>

// Restricts the DLL search of this process to System32 and takes the current folder out of it.
// Call first thing in the program; later calls do nothing.
void SecureDllSearch();

// Loads Name from System32 only; nullptr on failure (GetLastError tells why).
HMODULE LoadSystemLibrary(const wchar_t* name);
