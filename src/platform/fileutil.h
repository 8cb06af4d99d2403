// Files and folders as the programs use them, with errors that name the file and the system's
// reason.
#pragma once
#include <string>

// True when Path names an existing file (not a folder).
bool FileExists(const std::wstring& path);

// True when Path names an existing folder; a trailing backslash is fine.
bool DirectoryExists(const std::wstring& path);

// Path made absolute against the current folder; Path itself when that fails.
std::wstring FullFileName(const std::wstring& path);

// The whole content of a file. Throws AppError naming the file when it cannot be opened or read.
std::string ReadWholeFile(const std::wstring& path);

// Writes Bytes under a temporary name beside Path, flushes it and only then puts it in place of
// Path, replacing an earlier file. On failure the earlier file is untouched, the temporary file
// is gone, and AppError "Datei "<full name>" kann nicht erstellt werden. <reason>" is thrown.
void WriteWholeFileSafe(const std::wstring& path, const std::string& bytes);
