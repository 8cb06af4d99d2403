// Putting the uninstaller beside the script and entering the product into the Windows list of
// installed programs.
#pragma once
#include <cstdint>
#include <string>

#include "uscript.h"

// Copies "uninstall.exe" and "uninstall.enu" from the program folder into Destination +
// "UnInstall\", replacing what is there. The run does this before its first change, so that
// whatever happens after, the uninstaller can take back what was done. These files are not in
// the script: the uninstaller removes them itself. A failed copy of the texts is ignored; false,
// with the reason in Message, when the program cannot be copied.
bool CopyUninstaller(const std::wstring& destination, std::wstring& message);

// Appends "RenDel;" + program folder + "uninstall.exe" and "DelRegKey;" + the Windows uninstall
// key, both before the key is written; then writes "DisplayName", "UninstallString" (the
// uninstaller's path in double quotes, so that a path with blanks starts the right program),
// "Publisher", and what the list of installed programs shows besides: "DisplayIcon" (the game,
// or the uninstaller without it), "DisplayVersion", "InstallLocation", "EstimatedSize" (KiB, of
// InstalledBytes) and "NoModify", "NoRepair". False, with nothing appended or written, when the
// uninstaller is not in the uninstall folder. Throws AppError when the registry refuses a value
// or the script a line.
bool RegisterUninstaller(const std::wstring& destination, UninstallScript& script, uint64_t installedBytes);

// Copies Source to Target through a temporary file beside Target, replacing Target only once the
// copy is complete. False when Source cannot be read or Target not written; Target is then as it
// was, no temporary file is left and the system's error code says why.
bool CopyFileReplacing(const std::wstring& source, const std::wstring& target);
