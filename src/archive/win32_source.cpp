// Reading the archive file: one handle, positioned reads of whole blocks.
#include <windows.h>

#include <algorithm>

#include "archive_texts.h"
#include "win32_files.h"

std::wstring Win32ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring out = n ? std::wstring(text, n) : std::wstring();
  if (text) LocalFree(text);
  while (!out.empty() && (out.back() == L'\r' || out.back() == L'\n' || out.back() == L' ')) out.pop_back();
  if (out.empty()) out = L"Systemfehler";
  return out + L" (Fehler " + std::to_wstring(error) + L")";
}

namespace {

class Win32Source : public ByteSource {
 public:
  explicit Win32Source(const std::wstring& path) : name_(path) {
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
      throw ArchiveError(ZipStatus::OpenFailed,
                         ArchiveMessage(ArchiveText::CannotOpen, {path, Win32ErrorText(GetLastError())}));
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) {
      const DWORD error = GetLastError();
      CloseHandle(handle_);
      throw ArchiveError(ZipStatus::OpenFailed, ArchiveMessage(ArchiveText::CannotRead, {path, Win32ErrorText(error)}));
    }
    size_ = uint64_t(size.QuadPart);
  }
  ~Win32Source() override { CloseHandle(handle_); }
  uint64_t Size() const override { return size_; }
  const std::wstring& Name() const override { return name_; }

  // Plain reads from the handle's own position, moved only when a read does not continue the last
  // one: a read with an OVERLAPPED offset costs Wine a round trip to its server each time.
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset != position_) {
      LARGE_INTEGER to;
      to.QuadPart = LONGLONG(offset);
      if (offset > uint64_t(INT64_MAX) || !SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) {
        const DWORD error = offset > uint64_t(INT64_MAX) ? DWORD(ERROR_NEGATIVE_SEEK) : GetLastError();
        position_ = UINT64_MAX;
        throw ReadFailed(error);
      }
      position_ = offset;
    }
    size_t done = 0;
    while (done < length) {
      const DWORD want = DWORD(std::min<size_t>(length - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, static_cast<char*>(buffer) + done, want, &got, nullptr)) {
        const DWORD error = GetLastError();
        position_ = UINT64_MAX;  // unknown after a failed read
        if (error == ERROR_HANDLE_EOF) break;
        throw ReadFailed(error);
      }
      if (got == 0) break;
      done += got;
      position_ += got;
    }
    return done;
  }

 private:
  ArchiveError ReadFailed(DWORD error) const {
    return ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::ReadFailed, {name_, Win32ErrorText(error)}));
  }

  std::wstring name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenWin32Source(const std::wstring& path) {
  return std::make_unique<Win32Source>(path);
}
