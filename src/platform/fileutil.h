// Files and folders as the programs use them, with errors that name the file and the system's
// reason.
#pragma once
#include <windows.h>

#include <string>

#include "winhandles.h"

// True when Path names an existing file (not a folder).
bool FileExists(const std::wstring& path);

// True when Path names an existing folder; a trailing backslash is fine.
bool DirectoryExists(const std::wstring& path);

// Path made absolute against the current folder; Path itself when that fails.
std::wstring FullFileName(const std::wstring& path);

// The full path of an existing file or folder with every short name ("PROGRA~1") in its long
// form; the full path as given when it cannot be found.
std::wstring LongPathName(const std::wstring& path);

// The whole content of a file. Throws AppError naming the file when it cannot be opened or read.
std::string ReadWholeFile(const std::wstring& path);

// Writes Bytes under a temporary name beside Path, flushes it and only then puts it in place of
// Path, replacing an earlier file. On failure the earlier file is untouched, the temporary file
// is gone, and AppError "Datei "<full name>" kann nicht erstellt werden. <reason>" is thrown.
void WriteWholeFileSafe(const std::wstring& path, const std::string& bytes);

// Throws AppError made of Format (a "%s" for the full file name, one for the system's reason).
[[noreturn]] void ThrowFileError(const wchar_t* format, const std::wstring& path, DWORD error);

// A new empty file beside Target under a temporary name, open for writing and for being renamed
// (RenameOpenFile); its name goes to TempPath. Throws AppError "Datei "<Target>" kann nicht
// erstellt werden. <reason>".
KernelHandle CreateFileBeside(const std::wstring& target, std::wstring& tempPath);

// Writes all of Bytes; false, with the system's error code set, when that fails.
bool WriteAll(HANDLE file, const std::string& bytes);

// Renames an open file (opened with DELETE access) to Target, replacing a file there.
bool RenameOpenFile(HANDLE file, const std::wstring& target);
