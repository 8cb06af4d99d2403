// Recording changes in the uninstall script. A change whose line the script cannot hold (a path
// with ";" or a line break would be cut apart when the uninstaller reads it, and it would act on
// another path) must not be made at all, so each path is checked before its change.
#pragma once
#include <initializer_list>
#include <string>

#include "uscript.h"

// Throws AppError naming Path when the script cannot record it.
void RequireRecordable(const std::wstring& path);

// Appends Word + ";" + the fields; throws AppError naming the field when the script refuses it.
void Record(UninstallScript& script, const std::wstring& word, std::initializer_list<std::wstring> fields);
