#include "zip_archive.h"

#include <mutex>

#include "archive_texts.h"
#include "entry_names.h"
#include "sync.h"
#include "zip_directory.h"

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

class PendingSink : public DataSink {
 public:
  explicit PendingSink(PendingFile& file) : file_(file) {}
  void Write(const uint8_t* data, size_t length) override { file_.Write(data, length); }

 private:
  PendingFile& file_;
};

// The layer's one place where an error becomes a result.
template <class Work>
ZipResult Attempt(Work&& work) {
  try {
    work();
  } catch (const ArchiveError& e) {
    return e.Result();
  }
  return ZipResult::Success();
}

}  // namespace

ZipArchive::ZipArchive(ArchiveFiles& files) : files_(files) {}
ZipArchive::~ZipArchive() { Close(); }

ZipResult ZipArchive::Open(const std::wstring& path) {
  Close();
  return Attempt([&] { Hold(files_.OpenSource(path)); });
}

ZipResult ZipArchive::Open(std::unique_ptr<ByteSource> source) {
  Close();
  return Attempt([&] { Hold(std::move(source)); });
}

void ZipArchive::Hold(std::unique_ptr<ByteSource> source) {
  entries_ = ReadCentralDirectory(*source);
  source_ = std::make_unique<SerialSource>(std::move(source));
}

void ZipArchive::Close() {
  reader_.reset();  // its workers end before the source and the entries go
  entries_.clear();
  entries_.shrink_to_fit();
  source_.reset();
  EndWriting();
}

const std::wstring& ZipArchive::EntryName(size_t index) const {
  static const std::wstring kNone;
  return index < entries_.size() ? entries_[index].name : kNone;
}

void ZipArchive::CheckIndex(size_t index) const {
  if (!source_) throw ArchiveError(ZipStatus::NotOpen, ArchiveMessage(ArchiveText::NotOpen));
  if (index >= entries_.size())
    throw ArchiveError(ZipStatus::BadIndex, ArchiveMessage(ArchiveText::NoSuchEntry, {std::to_wstring(index)}));
}

EntryReader& ZipArchive::Reader(const std::string& password) {
  if (!reader_ || reader_->Password() != password) {
    reader_.reset();  // the old reader's workers end before the new one's start
    reader_ = std::make_unique<EntryReader>(*source_, entries_, password, scratch_);
  }
  return *reader_;
}

ZipResult ZipArchive::ExtractTo(size_t index, const std::string& password, DataSink& sink) {
  return Attempt([&] {
    CheckIndex(index);
    Reader(password).Read(index, sink);
  });
}

ZipResult ZipArchive::Extract(size_t index, const std::wstring& folder, const std::string& password,
                              Placement placement) {
  return Attempt([&] {
    CheckIndex(index);
    const ZipEntry& entry = entries_[index];
    const std::wstring reason = UnsafeNameReason(entry.name);
    if (!reason.empty())
      throw ArchiveError(ZipStatus::UnsafeName, ArchiveMessage(ArchiveText::Unsafe, {entry.name, reason}));
    if (entry.IsDirectory()) return;
    const std::unique_ptr<PendingFile> file = files_.CreatePending(folder, EntryFileName(entry.name), placement);
    PendingSink sink(*file);
    Reader(password).Read(index, sink);
    file->Commit(entry.time);
  });
}
