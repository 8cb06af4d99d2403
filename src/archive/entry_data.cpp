#include "entry_data.h"

#include <algorithm>

#include "archive_texts.h"
#include "zip_format.h"

using namespace zipfmt;

void CheckSupported(const ZipEntry& entry) {
  if (entry.encryption == EntryEncryption::Aes)
    throw ArchiveError(ZipStatus::UnsupportedEncryption, ArchiveMessage(ArchiveText::Aes, {entry.name}));
  if (entry.encryption == EntryEncryption::Strong)
    throw ArchiveError(ZipStatus::UnsupportedEncryption, ArchiveMessage(ArchiveText::StrongEncryption, {entry.name}));
  if (entry.method != kMethodStored && entry.method != kMethodDeflated)
    throw ArchiveError(ZipStatus::UnsupportedMethod,
                       ArchiveMessage(ArchiveText::Method, {std::to_wstring(entry.method), entry.name}));
}

namespace {

// The source's read, with a failure named after the entry.
size_t ReadFor(const std::wstring& entryName, ByteSource& source, uint64_t offset, uint8_t* buffer, size_t length) {
  try {
    return source.ReadAt(offset, buffer, length);
  } catch (const ArchiveError& e) {
    throw ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::EntryReadFailed, {entryName, e.message()}));
  }
}

}  // namespace

size_t EntryInput::Read(uint8_t* buffer, size_t capacity) {
  const size_t want = size_t(std::min<uint64_t>(capacity, remaining_));
  const size_t got = ReadFor(entryName_, source_, next_, buffer, want);
  if (got != want)
    throw ArchiveError(ZipStatus::Truncated, ArchiveMessage(ArchiveText::EntryDataMissing, {source_.Name(), entryName_}));
  next_ += got;
  remaining_ -= got;
  return got;
}

EntryData OpenEntryData(ByteSource& source, const ZipEntry& entry, const std::string& password) {
  const std::wstring& name = entry.name;
  const auto damaged = [&] {
    return ArchiveError(ZipStatus::Damaged, ArchiveMessage(ArchiveText::EntryHeaderMissing, {source.Name(), name}));
  };
  // The local header only tells where the data starts; sizes and CRC come from the directory.
  uint8_t local[kLocalHeaderSize];
  const size_t got = ReadFor(name, source, entry.localHeaderOffset, local, sizeof local);
  if (got != sizeof local || Get32(local) != kLocalHeader) throw damaged();
  const uint16_t localFlags = Get16(local + 6), localTime = Get16(local + 10);
  const uint64_t dataStart = entry.localHeaderOffset + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28);
  if (dataStart > source.Size() || entry.compressedSize > source.Size() - dataStart)
    throw ArchiveError(ZipStatus::Truncated, ArchiveMessage(ArchiveText::EntryDataMissing, {source.Name(), name}));

  EntryData data{EntryInput(source, dataStart, entry.compressedSize, name), std::nullopt};
  if (entry.encryption != EntryEncryption::Traditional) return data;
  if (entry.compressedSize < ZipDecryptor::kHeaderSize) throw damaged();
  uint8_t header[ZipDecryptor::kHeaderSize];
  data.input.Read(header, sizeof header);
  data.decryptor.emplace(password);
  // With a data descriptor the writer did not know the CRC yet and used the time instead.
  const uint8_t expected = (localFlags & kFlagDataDescriptor) ? uint8_t(localTime >> 8) : uint8_t(entry.crc >> 24);
  if (data.decryptor->DecryptHeader(header) != expected)
    throw ArchiveError(ZipStatus::WrongPassword, ArchiveMessage(ArchiveText::WrongPassword, {name}));
  return data;
}

namespace {

class LocalEntryBlocks : public EntryBlocks {
 public:
  LocalEntryBlocks(EntryData data, uint8_t* buffer)
      : data_(std::move(data)), buffer_(buffer), length_(data_.input.Remaining()) {}
  uint64_t Length() const override { return length_; }
  Block Next() override {
    if (data_.input.Remaining() == 0) return {};
    const size_t n = data_.input.Read(buffer_, kEntryBlockSize);
    if (data_.decryptor) data_.decryptor->Decrypt(buffer_, n);
    return {buffer_, n};
  }

 private:
  EntryData data_;
  uint8_t* buffer_;
  const uint64_t length_;
};

}  // namespace

LocalBlocks::LocalBlocks(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password,
                         uint8_t* buffer)
    : source_(source), entries_(entries), password_(password), buffer_(buffer) {}

std::unique_ptr<EntryBlocks> LocalBlocks::Open(size_t index) {
  return std::make_unique<LocalEntryBlocks>(OpenEntryData(source_, entries_[index], password_), buffer_);
}
