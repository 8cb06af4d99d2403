#include "probe.h"

#include <windows.h>

#include "pathutil.h"
#include "textutil.h"

namespace {

std::wstring& ProgramDirValue() {
  static std::wstring dir;
  return dir;
}

}  // namespace

// The path of the running program file. Taken from the loader rather than from argument 0 of
// the command line: Windows starts the registered uninstaller with its path unquoted, so a
// folder with blanks would cut argument 0 at the first blank, and a program started by a bare
// name would have no folder at all.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool ProbeWindows() {
  ProgramDirValue() = ExtractFilePath(ModulePath());
  ProcessNumberSeparators().thousands = L'.';
  ProcessNumberSeparators().decimal = L',';
  return true;
}

const std::wstring& ProgramDir() { return ProgramDirValue(); }
