// What the uninstall script's replay may act on: the installation folder and what lies below it,
// the product's start-menu folder, the desktop links Setup makes, and the product's registry
// keys. Anything else a line names (another folder, a share, a device path, a key elsewhere) is
// passed over, whatever the script says: the script lies in a folder of its own and must not be
// able to reach the rest of the machine through the administrator's rights.
#pragma once
#include <string>

#include "textutil.h"

struct ReplayScope {
  // The installation folder, with its trailing backslash; empty when the script's header does not
  // name the uninstaller's own folder, and then no file line is inside.
  std::wstring destination;
  // The product's start-menu folder and the folder of all programs above it, each with its
  // trailing backslash; the files directly in the first may go, and the folders between the two.
  std::wstring menuFolder, menuRoot;
  // The desktop links Setup may have made, full paths.
  StringList desktopLinks;
  // Key paths below HKEY_LOCAL_MACHINE that may go, each with everything below it.
  StringList keys;
};

// Path as "X:\a\b" with "\" as its only separator and no separator doubled; "" for anything that
// is not a plain absolute path on a drive: a share or device path ("\\server\...", "\\?\..."),
// a relative path, a stream (":" after the drive), a "." or ".." part, a part ending in a dot or
// blank (which Windows would store as another name), a control character.
std::wstring PlainDrivePath(const std::wstring& path);

// The destination that a script's header names: the folder above the uninstall folder the header
// is, when that is Folder, the uninstaller's own (the letter case may differ); "" otherwise.
std::wstring DestinationOfHeader(const std::wstring& header, const std::wstring& folder);

// Why the replay must leave File alone, or "" when it lies inside the scope: below the
// destination, directly in the start-menu folder, or one of the desktop links.
std::wstring FileOutsideReason(const ReplayScope& scope, const std::wstring& file);

// The same for a folder of an rmDir line: the destination, a folder below or above it, the
// start-menu folder or one between it and the programs folder. Only empty folders go anyway.
std::wstring FolderOutsideReason(const ReplayScope& scope, const std::wstring& dir);

// The same for a key path of a DelRegKey line: one of the scope's keys or a key below one.
std::wstring KeyOutsideReason(const ReplayScope& scope, const std::wstring& keyPath);

// True when Path lies below Folder (both plain drive paths, Folder ending in "\"), letter case
// ignored; Path equal to Folder does not count.
bool IsBelow(const std::wstring& path, const std::wstring& folder);
