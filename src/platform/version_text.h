// The version text of the running program file.
#pragma once
#include <string>

// The "FileVersion" string of the running program file's version resource, in the string table
// of LanguageId (four hex digits, "0409") with code page 1252: StringFileInfo\<id>04E4\FileVersion.
// Empty on any failure (no resource, no such table or entry, version.dll not loadable).
// version.dll is loaded explicitly from System32, never imported.
std::wstring GetFileVersionText(const std::wstring& languageId);

// The same for any file, for tests and tools.
std::wstring GetFileVersionTextOf(const std::wstring& fileName, const std::wstring& languageId);

// Full path of the running program file; empty when it cannot be had.
std::wstring RunningProgramPath();
