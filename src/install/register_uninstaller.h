// Putting the uninstaller beside the script and entering the product into the Windows list of
// installed programs.
#pragma once
#include <string>

#include "uscript.h"

// Copies "uninstall.enu" (its failure ignored) and "uninstall.exe" from the program folder into
// Destination + "UnInstall\", appends "RenDel;" + program folder + "uninstall.exe", writes
// "DisplayName", "UninstallString" (the uninstaller's path in double quotes, so that a path with
// blanks starts the right program) and "Publisher" below the Windows uninstall key and appends
// "DelRegKey;" + that key. False, with nothing appended or written, when "uninstall.exe" cannot
// be copied. Throws AppError when the registry refuses a value, or before any copy when the
// program folder cannot be recorded in the script.
bool RegisterUninstaller(const std::wstring& destination, UninstallScript& script);

// Copies Source to Target through a temporary file beside Target, replacing Target only once the
// copy is complete. False when Source cannot be read or Target not written; Target is then as it
// was and no temporary file is left.
bool CopyFileReplacing(const std::wstring& source, const std::wstring& target);
