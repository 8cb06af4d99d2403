#include "setup_rules.h"

#include "textutil.h"

std::wstring ApplyProductFolderRule(const std::wstring& destination, const std::wstring& word) {
  if (destination.size() == 3 || destination.find(word) == std::wstring::npos)
    return IncludeTrailingBackslash(destination + word);
  return destination;
}

std::wstring DefaultDestinationFolder(const std::wstring& programFiles, const std::wstring& subPath) {
  std::wstring base = programFiles;
  if (base.empty() || base.back() != L'\\') base += L'\\';
  return IncludeTrailingBackslash(base + subPath);
}

std::wstring StartMenuFolderFor(const std::wstring& commonPrograms, const std::wstring& subPath) {
  if (commonPrograms.empty()) return std::wstring();
  return IncludeTrailingBackslash(commonPrograms + L"\\" + subPath);
}

DiskRoot DiskRootOf(const std::wstring& destination) {
  DiskRoot r;
  if (destination.empty()) {
    r.root = L":\\";
    return r;
  }
  const auto drive = static_cast<unsigned char>(static_cast<unsigned>(destination[0]) - 64u);
  if (drive == 0) {
    r.currentDrive = true;
    return r;
  }
  r.root = std::wstring(1, static_cast<wchar_t>(drive + 64)) + L":\\";
  return r;
}

bool IsSpaceShort(int64_t freeBytes, int64_t requiredBytes) { return freeBytes < requiredBytes; }

int PublisherPanelWidthFor(int textWidth) { return RoundHalfEven(textWidth * 1.25); }

bool IsAllowedDestination(const std::wstring& path) { return path.find(L';') == std::wstring::npos; }
