// Writing extracted files: a temporary file beside the target, renamed over it only once the
// data is complete and checked, so a failed entry never leaves a partial or destroyed file.
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <mutex>
#include <vector>

#include "archive_texts.h"
#include "entry_names.h"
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

// Whether Name, as a name relative to its open folder, reaches the file its full path reaches:
// one plain part that the archive's own name check lets through (no device, stream or reserved
// character) and that Win32 would not change (trailing dots or blanks).
bool PlainFileName(const std::wstring& name) {
  return !name.empty() && name.size() <= 255 && name.back() != L'.' && name.back() != L' ' &&
         name.find_first_of(L"\\/") == std::wstring::npos && UnsafeNameReason(name).empty();
}

// The folder last written into, kept open: a new file is created by its name relative to the
// folder, where a full path is looked up from the drive down, folder by folder (under Wine a
// file-system call for each; 20,000 small files were written a tenth faster this way).
class FolderCache {
 public:
  // Creates the new file Name in Dir (ending in a separator) as CreateFileW with CREATE_NEW and
  // sequential scan would, with the same errors. Whatever the open folder cannot settle (a name
  // Win32 would read differently, a long path, a folder gone since) goes by the full path.
  HANDLE CreateNew(const std::wstring& dir, const std::wstring& name, ACCESS_MASK access) {
    if (PlainFileName(name) && dir.size() + name.size() < MAX_PATH) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (Hold(dir)) {
        UNICODE_STRING relative;
        relative.Buffer = const_cast<PWSTR>(name.c_str());
        relative.Length = relative.MaximumLength = USHORT(name.size() * sizeof(wchar_t));
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &relative, OBJ_CASE_INSENSITIVE, folder_.get(), nullptr);
        IO_STATUS_BLOCK io;
        HANDLE created = nullptr;
        const NTSTATUS status =
            NtCreateFile(&created, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &attributes, &io, nullptr,
                         FILE_ATTRIBUTE_NORMAL, 0, FILE_CREATE,
                         FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE | FILE_SEQUENTIAL_ONLY, nullptr, 0);
        if (NT_SUCCESS(status)) return created;
        constexpr NTSTATUS kNameCollision = NTSTATUS(0xC0000035L);
        if (status == kNameCollision) {
          SetLastError(ERROR_FILE_EXISTS);
          return nullptr;
        }
        Forget();
      }
    }
    return CreateFileW((dir + name).c_str(), access, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    Forget();
  }

 private:
  bool Hold(const std::wstring& dir) {
    if (folder_ && dir == path_) return true;
    Forget();
    // Others may still rename or remove the folder; a file is then created by its full path.
    folder_.reset(CreateFileW(dir.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (folder_) path_ = dir;
    return bool(folder_);
  }
  void Forget() {
    folder_.reset();
    path_.clear();
  }

  std::mutex mutex_;
  std::wstring path_;
  KernelHandle folder_;
};

class Win32PendingFile : public PendingFile {
 public:
  Win32PendingFile(FolderCache& folders, const std::wstring& folder, const std::wstring& name, Placement placement) {
    std::wstring dir = folder;
    if (!dir.empty() && dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
    target_ = dir + name;
    if (placement == Placement::InPlace) {
      // A file that is there already is never written through: it may be a link to elsewhere.
      handle_.reset(folders.CreateNew(dir, name, GENERIC_WRITE));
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
      handle_.reset(folders.CreateNew(dir, unique, GENERIC_WRITE | DELETE));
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
    return std::make_unique<Win32PendingFile>(folders_, folder, name, placement);
  }
  void ReleaseFolders() override { folders_.Release(); }

 private:
  FolderCache folders_;
};

}  // namespace

ArchiveFiles& Win32ArchiveFiles() {
  static Win32Files files;
  return files;
}
