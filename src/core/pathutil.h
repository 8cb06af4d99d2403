// Path text rules shared by the folder logging, the shortcuts and the program folder. Separators
// are "\" and the drive colon ":"; nothing here touches the file system.
#pragma once
#include <string>

// Everything up to and including the last "\" or ":"; "" when there is none.
std::wstring ExtractFilePath(const std::wstring& path);

// What follows the last "\" or ":".
std::wstring ExtractFileName(const std::wstring& path);

// Replaces the extension (from the last "." after the last separator) by Ext, or appends Ext
// when the name has none.
std::wstring ChangeFileExt(const std::wstring& path, const std::wstring& ext);

// Path with one trailing backslash removed, if it has one.
std::wstring ExcludeTrailingBackslash(const std::wstring& path);

// True for a path that has no folder above it: "", "\", "X:", "X:\", "\\server\share\".
bool IsRootPath(const std::wstring& path);
