// Writing extracted files: a temporary file beside the target, renamed over it only once the
// data is complete and checked, so a failed entry never leaves a partial or destroyed file.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <vector>

#include "archive_texts.h"
#include "syserror.h"
#include "win32_files.h"
#include "winhandles.h"

namespace {

// The entry's time as UTC FILETIME; false when it has none or an impossible DOS date.
bool ToFileTime(const EntryTime& t, FILETIME& out) {
  if (t.kind == EntryTime::Kind::Utc) {
    out.dwLowDateTime = DWORD(t.fileTime);
    out.dwHighDateTime = DWORD(t.fileTime >> 32);
    return true;
  }
  if (t.kind != EntryTime::Kind::DosLocal) return false;
  // DOS times are local; convert with the rules in force on that date, not today's offset.
  FILETIME local;
  SYSTEMTIME localSt, utcSt;
  return DosDateTimeToFileTime(t.dosDate, t.dosTime, &local) && FileTimeToSystemTime(&local, &localSt) &&
         TzSpecificLocalTimeToSystemTime(nullptr, &localSt, &utcSt) && SystemTimeToFileTime(&utcSt, &out);
}

class Win32PendingFile : public PendingFile {
 public:
  Win32PendingFile(const std::wstring& folder, const std::wstring& name, Placement placement) {
    std::wstring dir = folder;
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    target_ = dir + name;
    if (placement == Placement::InPlace) {
      // A file that is there already is never written through: it may be a link to elsewhere.
      handle_.reset(CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
      if (!handle_) Fail(ArchiveText::FileCannotCreate, GetLastError());
      temp_ = target_;
      inPlace_ = true;
      return;
    }
    static unsigned counter = 0;
    for (int attempt = 0;; ++attempt) {
      wchar_t unique[40];
      std::swprintf(unique, 40, L".zv%lx-%x.part", GetCurrentProcessId(), ++counter);
      temp_ = dir + unique;
      // DELETE: the finished file is renamed through this handle, without opening it again.
      handle_.reset(CreateFileW(temp_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
      if (handle_) break;
      const DWORD error = GetLastError();
      if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt > 100) {
        temp_.clear();
        Fail(ArchiveText::FileCannotCreate, error);
      }
    }
  }
  ~Win32PendingFile() override { Discard(); }

  void Write(const uint8_t* data, size_t length) override {
    while (length > 0) {
      const DWORD want = DWORD(std::min<size_t>(length, 1u << 30));
      DWORD written = 0;
      if (!WriteFile(handle_.get(), data, want, &written, nullptr)) Fail(ArchiveText::FileCannotWrite, GetLastError());
      if (written == 0) Fail(ArchiveText::FileCannotWrite, ERROR_DISK_FULL);
      data += written;
      length -= written;
    }
  }

  void Commit(const EntryTime& time) override {
    FILETIME modified;
    if (ToFileTime(time, modified)) SetFileTime(handle_.get(), nullptr, nullptr, &modified);
    if (inPlace_) {
      if (!handle_.reset()) Fail(ArchiveText::FileCannotWrite, GetLastError());
      temp_.clear();
      return;
    }
    const bool renamed = RenameOpenFile();
    if (renamed) temp_.clear();  // in place under its own name: nothing temporary left to remove
    if (!handle_.reset()) Fail(ArchiveText::FileCannotWrite, GetLastError());
    if (renamed) return;
    if (MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      temp_.clear();
      return;
    }
    DWORD error = GetLastError();
    // A read-only file is replaced all the same, as overwriting means.
    const DWORD attributes = GetFileAttributesW(target_.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) &&
        SetFileAttributesW(target_.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
      if (MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        temp_.clear();
        return;
      }
      error = GetLastError();
      SetFileAttributesW(target_.c_str(), attributes);
    }
    Fail(ArchiveText::FileCannotReplace, error);
  }

  const std::wstring& TargetPath() const override { return target_; }

 private:
  // Renames the open temporary file over the target: one call, where closing it and renaming it
  // by name would open it again (each a round trip to Wine's server).
  bool RenameOpenFile() {
    const size_t bytes = offsetof(FILE_RENAME_INFO, FileName) + (target_.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(target_.size() * sizeof(wchar_t));
    std::copy(target_.begin(), target_.end(), info->FileName);
    info->FileName[target_.size()] = L'\0';
    return SetFileInformationByHandle(handle_.get(), FileRenameInfo, info, DWORD(bytes)) != FALSE;
  }
  [[noreturn]] void Fail(ArchiveText what, DWORD error) {
    const std::wstring text = ArchiveMessage(what, {target_, SystemErrorText(error)});
    Discard();
    throw ArchiveError(ZipStatus::WriteError, text);
  }
  void Discard() {
    handle_.reset();
    if (!temp_.empty()) DeleteFileW(temp_.c_str());
    temp_.clear();
  }

  std::wstring target_, temp_;  // in place, Temp is the target itself until it is complete
  KernelHandle handle_;
  bool inPlace_ = false;
};

class Win32Files : public ArchiveFiles {
 public:
  std::unique_ptr<ByteSource> OpenSource(const std::wstring& path) override { return OpenWin32Source(path); }
  std::unique_ptr<PendingFile> CreatePending(const std::wstring& folder, const std::wstring& name,
                                             Placement placement) override {
    return std::make_unique<Win32PendingFile>(folder, name, placement);
  }
};

}  // namespace

ArchiveFiles& Win32ArchiveFiles() {
  static Win32Files files;
  return files;
}
