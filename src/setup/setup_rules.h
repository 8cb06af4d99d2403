// The rules of Setup's settings page that need no window: folder texts, the drive whose free
// space is shown, and the warning colour's decision.
#pragma once
#include <cstdint>
#include <string>

// The destination after the product folder rule: a drive root (exactly 3 characters, "D:\") or
// a path that does not contain Word (case-sensitive, anywhere) gets Word and a backslash
// appended; any other path stays as it is. Destination ends with a backslash.
std::wstring ApplyProductFolderRule(const std::wstring& destination, const std::wstring& word);

// The default destination: ProgramFiles with a backslash added where missing (also when it is
// empty, which gives a folder below the current drive's root), then SubPath, then a trailing
// backslash ensured.
std::wstring DefaultDestinationFolder(const std::wstring& programFiles, const std::wstring& subPath);

// The product's start-menu folder: CommonPrograms + "\" + SubPath with a trailing backslash;
// "" when the shell gave no programs folder.
std::wstring StartMenuFolderFor(const std::wstring& commonPrograms, const std::wstring& subPath);

// The root whose free space the settings page shows for Destination: its first character X
// travels as a drive number (its code minus 64, as a byte) and comes back as X + ":\", so
// lower-case letters work too; drive number 0 (a first character "@") means the current drive.
struct DiskRoot {
  bool currentDrive = false;
  std::wstring root;  // "X:\" unless currentDrive; ":\" (no drive) for an empty destination
};
DiskRoot DiskRootOf(const std::wstring& destination);

// Red when less is free than needed (-1, free space unknown, counts as less), lime otherwise.
bool IsSpaceShort(int64_t freeBytes, int64_t requiredBytes);

// Width of the publisher's status panel: the text's width times 1.25, a half to even.
int PublisherPanelWidthFor(int textWidth);

// A destination may not hold ";", which separates the fields of the uninstall script.
bool IsAllowedDestination(const std::wstring& path);
