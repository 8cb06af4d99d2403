// Creating folders so that the uninstaller can remove them again.
#pragma once
#include <string>

#include "uscript.h"

// Creates Dir with every missing folder above it. True when Dir exists as a folder afterwards.
bool ForceDirectories(const std::wstring& dir);

// Creates Dir and its missing parents, the outermost first, and appends "rmDir;" + each folder
// (exactly as passed at its level) to Script before creating it; Script may be null. True when
// Dir exists as a folder afterwards; an existing Dir adds no line. The climb ends at a root: a
// drive or share that does not exist gives false. A folder whose line the script refuses (";"
// in the path) is not created, and the result is false.
bool ForceDirectoriesLogged(const std::wstring& dir, UninstallScript* script);
