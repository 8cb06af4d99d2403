// Where things are for a test run: the build tree (scratch folders, screenshots) and the built
// programs. CMake knows them as host paths; under Wine they are turned into Windows paths.
#pragma once
#include <string>

namespace zv::e2e {

// A host path ("/work/x") as a Windows path ("Z:\work\x"); a Windows path stays as it is.
std::wstring ToWindowsPath(const std::string& hostPath);

// The Windows path as a host path; empty when not running under Wine.
std::string ToHostPath(const std::wstring& windowsPath);

std::wstring BuildDir();    // the CMake build tree, no trailing backslash
std::wstring ScreensDir();  // BuildDir()\screens
// C:\zv-e2e: on the prefix's own drive, which lies in the build tree. Not below BuildDir() (Z:),
// because the shell's folder dialog under Wine cannot reach folders on Z:.
std::wstring ScratchRoot();

// Looks `name` up in a list "name=path|name=path" as zv_e2e_programs() writes it; throws
// DriverError when it is not there. When the environment names a file of another build's
// programs (kOtherProgramsVariable, a list of the same form), the names it lists are taken from
// there first: the 32-bit tier runs the 64-bit scenario programs against the shipped 32-bit
// programs this way. A file that is named but cannot be read throws.
std::wstring FindProgram(const char* list, const std::wstring& name);
inline const wchar_t kOtherProgramsVariable[] = L"ZV_E2E_PROGRAMS_FILE";

}  // namespace zv::e2e
