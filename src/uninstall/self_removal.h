// What the uninstaller removes of itself once an installation is undone.
#pragma once
#include <string>

#include "textutil.h"

// Removes the uninstaller's traces from Folder, its own folder: the script and the language file
// at once, and the folders the backups of the script's Lines lay in, once they are empty. The
// running program cannot delete itself; when it is Folder's "uninstall.exe", the system deletes
// it at the next restart, and with it Folder and the folders above it that the installation
// created (Folders, the rmDir folders innermost first, as the replay tried them), each only when
// it is empty by then. That needs no helper process and no copy of the program, which would be
// left behind themselves. Created folders elsewhere that are empty now go at once. VendorKey
// goes when it holds nothing.
void RemoveUninstallerTraces(const std::wstring& folder, const std::wstring& programFile, const StringList& lines,
                             const StringList& folders, const std::wstring& vendorKey);
