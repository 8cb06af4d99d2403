// Which archive entries the installation run takes. Every entry is checked before the run
// changes anything, so that a package with one bad name installs nothing at all.
#pragma once
#include <string>

// Why an entry of this name must not be installed into Destination (with its trailing
// backslash), or "" when it may be: a name that could leave the destination; one inside the
// uninstall folder, where the backups, the script and the uninstaller lie; one that Windows
// would store as another file (trailing dots or blanks, "." or empty parts, a short-name alias
// such as "READ~1.TXT"); one the script cannot hold (";" or a line break); or one whose target
// or backup path would be too long for the file functions.
std::wstring EntryRefusalReason(const std::wstring& name, const std::wstring& destination);
