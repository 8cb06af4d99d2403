#include "zip_archive.h"

#include <mutex>

#include "sync.h"

#include "entry_names.h"
#include "zip_directory.h"
#include "zip_format.h"

namespace {

// The entry reader reads ahead on worker threads: one read at a time reaches the source.
class SerialSource : public ByteSource {
 public:
  explicit SerialSource(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}
  uint64_t Size() const override { return source_->Size(); }
  const std::wstring& Name() const override { return source_->Name(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    std::lock_guard<SyncMutex> lock(mutex_);
    return source_->ReadAt(offset, buffer, length);
  }

 private:
  std::unique_ptr<ByteSource> source_;
  SyncMutex mutex_;
};

}  // namespace

ZipArchive::ZipArchive(ArchiveFiles& files) : files_(files) {}
ZipArchive::~ZipArchive() { reader_.Stop(); }

ZipResult ZipArchive::Report(ZipResult result) {
  if (!result.ok() && onError_) onError_(result);
  return result;
}

ZipResult ZipArchive::Open(const std::wstring& path) {
  Close();
  std::unique_ptr<ByteSource> source;
  try {
    source = files_.OpenSource(path);
  } catch (const ArchiveIoError& e) {
    return Report(ZipResult::Failure(ZipStatus::OpenFailed, e.message()));
  }
  return Open(std::move(source));
}

ZipResult ZipArchive::Open(std::unique_ptr<ByteSource> source) {
  Close();
  try {
    entries_ = ReadCentralDirectory(*source);
  } catch (const ZipFormatError& e) {
    return Report(ZipResult::Failure(e.status(), e.message()));
  } catch (const ArchiveIoError& e) {
    return Report(ZipResult::Failure(ZipStatus::ReadError, e.message()));
  }
  source_ = std::make_unique<SerialSource>(std::move(source));
  return ZipResult::Success();
}

void ZipArchive::Close() {
  reader_.Stop();
  entries_.clear();
  entries_.shrink_to_fit();
  source_.reset();
}

const std::wstring& ZipArchive::EntryName(size_t index) const {
  static const std::wstring kNone;
  return index < entries_.size() ? entries_[index].name : kNone;
}

ZipResult ZipArchive::CheckIndex(size_t index) const {
  if (!source_) return ZipResult::Failure(ZipStatus::NotOpen, L"Es ist kein Archiv geöffnet.");
  if (index >= entries_.size())
    return ZipResult::Failure(ZipStatus::BadIndex, L"Das Archiv hat keinen Eintrag Nummer " +
                                                       std::to_wstring(index) + L".");
  return ZipResult::Success();
}

ZipResult ZipArchive::ExtractTo(size_t index, const std::string& password, DataSink& sink) {
  ZipResult r = CheckIndex(index);
  if (!r.ok()) return Report(r);
  return Report(reader_.Read(*source_, entries_, index, password, sink));
}

namespace {

class PendingSink : public DataSink {
 public:
  explicit PendingSink(PendingFile& file) : file_(file) {}
  void Write(const uint8_t* data, size_t length) override { file_.Write(data, length); }

 private:
  PendingFile& file_;
};

}  // namespace

ZipResult ZipArchive::Extract(size_t index, const std::wstring& folder, const std::string& password,
                              Placement placement) {
  ZipResult r = CheckIndex(index);
  if (!r.ok()) return Report(r);
  const ZipEntry& entry = entries_[index];
  const std::wstring reason = UnsafeNameReason(entry.name);
  if (!reason.empty())
    return Report(ZipResult::Failure(ZipStatus::UnsafeName, L"Der Eintrag " + Quoted(entry.name) +
                                                                L" wird nicht entpackt: " + reason + L"."));
  if (entry.IsDirectory()) return ZipResult::Success();

  try {
    std::unique_ptr<PendingFile> file = files_.CreatePending(folder, EntryFileName(entry.name), placement);
    PendingSink sink(*file);
    r = reader_.Read(*source_, entries_, index, password, sink);
    if (r.ok()) file->Commit(entry.time);
  } catch (const ArchiveIoError& e) {
    r = ZipResult::Failure(ZipStatus::WriteError, e.message());
  }
  return Report(r);
}
