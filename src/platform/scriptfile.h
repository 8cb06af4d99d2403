// The uninstall script on disk, "uninstall.dat".
#pragma once
#include <string>

#include "textutil.h"
#include "uscript.h"

// Writes the whole script anew, replacing an earlier file only once the new one is complete.
// Throws AppError naming the file when it cannot be written.
void SaveUninstallScript(const std::wstring& path, const UninstallScript& script);

// Reads the script's lines. Throws AppError naming the file when it is missing or cannot be read.
StringList LoadUninstallScript(const std::wstring& path);
