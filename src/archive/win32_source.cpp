// Reading the archive file: one handle, positioned reads of whole blocks.
#include <windows.h>

#include <algorithm>

#include "archive_texts.h"
#include "syserror.h"
#include "win32_files.h"
#include "winhandles.h"

namespace {

class Win32Source : public ByteSource {
 public:
  explicit Win32Source(const std::wstring& path) : name_(path) {
    handle_.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle_)
      throw ArchiveError(ZipStatus::OpenFailed,
                         ArchiveMessage(ArchiveText::CannotOpen, {path, SystemErrorText(GetLastError())}));
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.get(), &size))
      throw ArchiveError(ZipStatus::OpenFailed,
                         ArchiveMessage(ArchiveText::CannotRead, {path, SystemErrorText(GetLastError())}));
    size_ = uint64_t(size.QuadPart);
  }
  uint64_t Size() const override { return size_; }
  const std::wstring& Name() const override { return name_; }

  // Plain reads from the handle's own position, moved only when a read does not continue the last
  // one: a read with an OVERLAPPED offset costs Wine a round trip to its server each time.
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset != position_) {
      LARGE_INTEGER to;
      to.QuadPart = LONGLONG(offset);
      if (offset > uint64_t(INT64_MAX) || !SetFilePointerEx(handle_.get(), to, nullptr, FILE_BEGIN)) {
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
      if (!ReadFile(handle_.get(), static_cast<char*>(buffer) + done, want, &got, nullptr)) {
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
    return ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::ReadFailed, {name_, SystemErrorText(error)}));
  }

  std::wstring name_;
  KernelHandle handle_;
  uint64_t size_ = 0;
  uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenWin32Source(const std::wstring& path) {
  return std::make_unique<Win32Source>(path);
}
