// The archive's file system on Windows: ReadFile at 64-bit offsets for the archive, temporary
// files beside their targets that MoveFileExW puts in place.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "archive_files.h"

// The process-wide instance.
ArchiveFiles& Win32ArchiveFiles();

// Opens Path for positioned reads of whole blocks. Throws ArchiveError (OpenFailed).
std::unique_ptr<ByteSource> OpenWin32Source(const std::wstring& path);
