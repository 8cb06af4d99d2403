// The archive's file system on Windows: ReadFile at 64-bit offsets for the archive, temporary
// files beside their targets that MoveFileExW puts in place, and the error box.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "archive_files.h"
#include "zip_result.h"

// The process-wide instance.
ArchiveFiles& Win32ArchiveFiles();

// Opens Path for positioned reads of whole blocks. Throws ArchiveIoError.
std::unique_ptr<ByteSource> OpenWin32Source(const std::wstring& path);

// The system's text for a Win32 error code, with the code itself ("... (Fehler 112)").
std::wstring Win32ErrorText(DWORD error);

// Shows a failed result's message in a message box with the error icon; nothing for success.
void ShowArchiveError(HWND owner, const std::wstring& caption, const ZipResult& result);

// An error handler for ZipArchive::SetErrorHandler that shows each failure in a message box,
// for a component that is not unattended.
std::function<void(const ZipResult&)> ArchiveErrorBox(HWND owner, std::wstring caption);
