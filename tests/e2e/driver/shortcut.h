// Shortcut files as the shell reads them: .lnk through IShellLinkW, .url as the INI file it is.
#pragma once
#include <string>

namespace zv::e2e {

struct ShellLinkInfo {
  std::wstring target;       // as stored, not resolved
  std::wstring arguments;
  std::wstring workDir;
  std::wstring description;
  std::wstring iconPath;
  int iconIndex = 0;
};

// Throws DriverError when the file is missing or not a shell link.
ShellLinkInfo ReadShellLink(const std::wstring& lnkPath);
// The URL of an internet shortcut; empty when the file or the entry is missing.
std::wstring ReadUrlShortcut(const std::wstring& urlPath);

}  // namespace zv::e2e
