#include "posix_files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "archive_texts.h"

namespace {

std::wstring SystemText(int error) { return Utf8ToWide(strerror(error)); }

class PosixSource : public ByteSource {
 public:
  explicit PosixSource(const std::wstring& path) : name_(path) {
    fd_ = open(WideToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw ArchiveError(ZipStatus::OpenFailed, ArchiveMessage(ArchiveText::CannotOpen, {path, SystemText(errno)}));
    struct stat st;
    if (fstat(fd_, &st) != 0) {
      const int error = errno;
      close(fd_);
      throw ArchiveError(ZipStatus::OpenFailed, ArchiveMessage(ArchiveText::CannotRead, {path, SystemText(error)}));
    }
    size_ = uint64_t(st.st_size);
  }
  ~PosixSource() override { close(fd_); }
  uint64_t Size() const override { return size_; }
  const std::wstring& Name() const override { return name_; }
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    size_t done = 0;
    while (done < length) {
      const ssize_t n = pread(fd_, static_cast<char*>(buffer) + done, length - done, off_t(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::ReadFailed, {name_, SystemText(errno)}));
      if (n == 0) break;
      done += size_t(n);
    }
    return done;
  }

 private:
  std::wstring name_;
  int fd_ = -1;
  uint64_t size_ = 0;
};

timespec ToTimespec(const EntryTime& t) {
  timespec ts{};
  if (t.kind == EntryTime::Kind::Utc) {
    const int64_t units = int64_t(t.fileTime) - 116444736000000000ll;
    int64_t sec = units / 10000000, rest = units % 10000000;
    if (rest < 0) { rest += 10000000; --sec; }
    ts.tv_sec = time_t(sec);
    ts.tv_nsec = long(rest * 100);
  } else {
    tm local{};
    local.tm_year = ((t.dosDate >> 9) & 0x7F) + 80;
    local.tm_mon = ((t.dosDate >> 5) & 0x0F) - 1;
    local.tm_mday = t.dosDate & 0x1F;
    local.tm_hour = (t.dosTime >> 11) & 0x1F;
    local.tm_min = (t.dosTime >> 5) & 0x3F;
    local.tm_sec = (t.dosTime & 0x1F) * 2;
    local.tm_isdst = -1;
    ts.tv_sec = mktime(&local);
  }
  return ts;
}

class PosixPendingFile : public PendingFile {
 public:
  PosixPendingFile(const std::wstring& folder, const std::wstring& name, Placement placement) {
    target_ = folder;
    if (!target_.empty() && target_.back() != L'/') target_ += L'/';
    target_ += name;
    if (placement == Placement::InPlace) {
      temp_ = WideToUtf8(target_);
      fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
      if (fd_ < 0) {
        const int error = errno;
        temp_.clear();
        Fail(ArchiveText::FileCannotCreate, error);
      }
      inPlace_ = true;
      return;
    }
    std::string pattern = WideToUtf8(folder.empty() ? L"" : (folder.back() == L'/' ? folder : folder + L"/")) +
                          ".zv-part-XXXXXX";
    fd_ = mkstemp(&pattern[0]);
    if (fd_ < 0) Fail(ArchiveText::FileCannotCreate, errno);
    temp_ = pattern;
    fchmod(fd_, 0644);
  }
  ~PosixPendingFile() override { Discard(); }

  void Write(const uint8_t* data, size_t length) override {
    while (length > 0) {
      const ssize_t n = write(fd_, data, length);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(ArchiveText::FileCannotWrite, errno);
      data += n;
      length -= size_t(n);
    }
  }

  void Commit(const EntryTime& time) override {
    if (time.kind != EntryTime::Kind::None) {
      const timespec ts = ToTimespec(time);
      const timespec both[2] = {ts, ts};
      futimens(fd_, both);
    }
    const int rc = close(fd_);
    fd_ = -1;
    if (rc != 0) Fail(ArchiveText::FileCannotWrite, errno);
    if (inPlace_) {
      temp_.clear();
      return;
    }
    if (rename(temp_.c_str(), WideToUtf8(target_).c_str()) != 0) Fail(ArchiveText::FileCannotReplace, errno);
    temp_.clear();
  }

  const std::wstring& TargetPath() const override { return target_; }

 private:
  [[noreturn]] void Fail(ArchiveText what, int error) {
    const std::wstring text = ArchiveMessage(what, {target_, SystemText(error)});
    Discard();
    throw ArchiveError(ZipStatus::WriteError, text);
  }
  void Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
  }

  std::wstring target_;
  std::string temp_;  // in place, the target itself until it is complete
  int fd_ = -1;
  bool inPlace_ = false;
};

class PosixFiles : public ArchiveFiles {
 public:
  std::unique_ptr<ByteSource> OpenSource(const std::wstring& path) override {
    return std::make_unique<PosixSource>(path);
  }
  std::unique_ptr<PendingFile> CreatePending(const std::wstring& folder, const std::wstring& name,
                                             Placement placement) override {
    return std::make_unique<PosixPendingFile>(folder, name, placement);
  }
  void ReleaseFolders() override {}  // nothing is kept open
};

}  // namespace

ArchiveFiles& PosixArchiveFiles() {
  static PosixFiles files;
  return files;
}
