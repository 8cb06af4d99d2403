#include "fileutil.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "errors.h"
#include "syserror.h"
#include "textutil.h"
#include "winhandles.h"

void ThrowFileError(const wchar_t* format, const std::wstring& path, DWORD error) {
  throw AppError(FormatText(format, {FullFileName(path), SystemErrorText(error)}));
}

namespace {

const wchar_t kOpenError[] = L"Datei \"%s\" kann nicht geöffnet werden. %s";
const wchar_t kReadError[] = L"Datei \"%s\" kann nicht gelesen werden. %s";
const wchar_t kCreateError[] = L"Datei \"%s\" kann nicht erstellt werden. %s";

// Each WriteFile call moves at most this much, well inside a DWORD.
constexpr size_t kChunk = 1 << 20;

}  // namespace

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FullFileName(const std::wstring& path) {
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring full(n, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), n, &full[0], nullptr);
  if (got == 0 || got >= n) return path;
  full.resize(got);
  return full;
}

std::wstring LongPathName(const std::wstring& path) {
  std::wstring full = FullFileName(path);
  const DWORD n = GetLongPathNameW(full.c_str(), nullptr, 0);
  if (n == 0) return full;
  std::wstring longName(n, L'\0');
  const DWORD got = GetLongPathNameW(full.c_str(), &longName[0], n);
  if (got == 0 || got >= n) return full;
  longName.resize(got);
  return longName;
}

std::string ReadWholeFile(const std::wstring& path) {
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) ThrowFileError(kOpenError, path, GetLastError());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size)) ThrowFileError(kReadError, path, GetLastError());
  if (static_cast<unsigned long long>(size.QuadPart) > std::string().max_size() / 2)
    ThrowFileError(kReadError, path, ERROR_NOT_ENOUGH_MEMORY);
  std::string bytes;
  try {
    bytes.resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    ThrowFileError(kReadError, path, ERROR_NOT_ENOUGH_MEMORY);
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(bytes.size() - done < kChunk ? bytes.size() - done : kChunk);
    DWORD got = 0;
    if (!ReadFile(file.get(), &bytes[done], want, &got, nullptr))
      ThrowFileError(kReadError, path, GetLastError());
    if (got == 0) break;  // shorter than it said: what is there is the content
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

KernelHandle CreateFileBeside(const std::wstring& target, std::wstring& tempPath) {
  const std::wstring stem = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = stem + std::to_wstring(attempt) + L".tmp";
    KernelHandle file(CreateFileW(tempPath.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) return file;
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  ThrowFileError(kCreateError, target, error);
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const DWORD want = static_cast<DWORD>(bytes.size() - done < kChunk ? bytes.size() - done : kChunk);
    DWORD wrote = 0;
    if (!WriteFile(file, bytes.data() + done, want, &wrote, nullptr)) return false;
    if (wrote == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    done += wrote;
  }
  return true;
}

bool RenameOpenFile(HANDLE file, const std::wstring& target) {
  const size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
  std::copy(target.begin(), target.end(), info->FileName);
  info->FileName[target.size()] = L'\0';
  return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(bytes)) != FALSE;
}

void WriteWholeFileSafe(const std::wstring& path, const std::string& bytes) {
  const std::wstring target = FullFileName(path);
  std::wstring tempPath;
  KernelHandle file = CreateFileBeside(target, tempPath);
  DWORD error = ERROR_SUCCESS;
  const bool ok = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  if (!ok) error = GetLastError();
  bool done = ok;
  if (!file.reset() && done) {
    done = false;
    error = GetLastError();
  }
  if (done && !MoveFileExW(tempPath.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = false;
    error = GetLastError();
  }
  if (!done) {
    DeleteFileW(tempPath.c_str());
    ThrowFileError(kCreateError, target, error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
  }
}
