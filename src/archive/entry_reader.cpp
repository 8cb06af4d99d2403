#include "entry_reader.h"

#include <zlib.h>

#include <algorithm>

#include "zip_crypto.h"
#include "zip_directory.h"
#include "zip_format.h"

using namespace zipfmt;

struct EntryReader::Inflater {
  z_stream z{};
  bool ready = false;
  ~Inflater() {
    if (ready) inflateEnd(&z);
  }
  // A raw deflate stream (no zlib header), reused from entry to entry.
  bool Reset() {
    if (!ready) {
      ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
      return ready;
    }
    return inflateReset(&z) == Z_OK;
  }
};

namespace {

// Thrown inside the read loop and turned into the result at its edge.
struct Failure {
  ZipStatus status;
  std::wstring message;
};

class BlockInput {
 public:
  BlockInput(ByteSource& source, uint64_t offset, uint64_t length, const std::wstring& entryName)
      : source_(source), next_(offset), remaining_(length), entryName_(entryName) {}
  uint64_t Remaining() const { return remaining_; }
  // Fills Buffer with up to Capacity of the entry's next bytes; returns the count.
  size_t Read(uint8_t* buffer, size_t capacity) {
    const size_t want = size_t(std::min<uint64_t>(capacity, remaining_));
    size_t got;
    try {
      got = source_.ReadAt(next_, buffer, want);
    } catch (const ArchiveIoError& e) {
      throw Failure{ZipStatus::ReadError, L"Lesefehler bei " + Quoted(entryName_) + L": " + e.message()};
    }
    if (got != want)
      throw Failure{ZipStatus::Truncated,
                    L"Das Archiv " + Quoted(source_.Name()) + L" ist abgeschnitten: die Daten von " +
                        Quoted(entryName_) + L" fehlen."};
    next_ += got;
    remaining_ -= got;
    return got;
  }

 private:
  ByteSource& source_;
  uint64_t next_, remaining_;
  const std::wstring& entryName_;
};

class CheckedOutput {
 public:
  CheckedOutput(DataSink& sink, const ZipEntry& entry) : sink_(sink), entry_(entry) {}
  void Write(const uint8_t* data, size_t length) {
    if (length == 0) return;
    // Stop at once when the data grows past the stated size, before it fills a disk.
    if (length > entry_.uncompressedSize - total_) throw SizeFailure(total_ + length);
    crc_ = uint32_t(crc32(crc_, data, uInt(length)));
    total_ += length;
    try {
      sink_.Write(data, length);
    } catch (const ArchiveIoError& e) {
      throw Failure{ZipStatus::WriteError, e.message()};
    }
  }
  void Finish(bool encrypted) {
    if (total_ != entry_.uncompressedSize) throw SizeFailure(total_);
    if (crc_ != entry_.crc)
      throw Failure{ZipStatus::CrcMismatch,
                    L"Prüfsummenfehler (CRC) in " + Quoted(entry_.name) +
                        (encrypted ? L": falsches Passwort oder beschädigte Daten." : L": die Daten sind beschädigt.")};
  }
  Failure SizeFailure(uint64_t got) const {
    return {ZipStatus::SizeMismatch, L"Die Größe von " + Quoted(entry_.name) + L" stimmt nicht: erwartet " +
                                         std::to_wstring(entry_.uncompressedSize) + L" Bytes, entpackt " +
                                         (got > entry_.uncompressedSize ? L"mehr" : std::to_wstring(got)) + L"."};
  }

 private:
  DataSink& sink_;
  const ZipEntry& entry_;
  uint64_t total_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace

EntryReader::EntryReader() : in_(kBlockSize), out_(kBlockSize), inflater_(new Inflater) {}
EntryReader::~EntryReader() = default;

ZipResult EntryReader::Read(ByteSource& source, const ZipEntry& entry, const std::string& password,
                            DataSink& sink) {
  try {
    return ReadData(source, entry, password, sink);
  } catch (const Failure& f) {
    return ZipResult::Failure(f.status, f.message);
  }
}

ZipResult EntryReader::ReadData(ByteSource& source, const ZipEntry& entry, const std::string& password,
                                DataSink& sink) {
  const std::wstring& name = entry.name;
  if (entry.encryption == EntryEncryption::Aes)
    return ZipResult::Failure(ZipStatus::UnsupportedEncryption,
                              Quoted(name) + L" ist mit AES verschlüsselt; das wird nicht unterstützt.");
  if (entry.encryption == EntryEncryption::Strong)
    return ZipResult::Failure(ZipStatus::UnsupportedEncryption,
                              Quoted(name) + L" ist mit \u201Estrong encryption\u201C verschlüsselt; das wird nicht unterstützt.");
  if (entry.method != kMethodStored && entry.method != kMethodDeflated)
    return ZipResult::Failure(ZipStatus::UnsupportedMethod,
                              L"Die Kompressionsmethode " + std::to_wstring(entry.method) + L" von " + Quoted(name) +
                                  L" wird nicht unterstützt.");

  // The local header only tells where the data starts; sizes and CRC come from the directory.
  uint8_t local[kLocalHeaderSize];
  const std::wstring damaged = L"Das Archiv " + Quoted(source.Name()) + L" ist beschädigt: der Kopf von " +
                               Quoted(name) + L" fehlt.";
  size_t got;
  try {
    got = source.ReadAt(entry.localHeaderOffset, local, sizeof local);
  } catch (const ArchiveIoError& e) {
    return ZipResult::Failure(ZipStatus::ReadError, L"Lesefehler bei " + Quoted(name) + L": " + e.message());
  }
  if (got != sizeof local || Get32(local) != kLocalHeader) return ZipResult::Failure(ZipStatus::Damaged, damaged);
  const uint16_t localFlags = Get16(local + 6), localTime = Get16(local + 10);
  const uint64_t dataStart = entry.localHeaderOffset + kLocalHeaderSize + Get16(local + 26) + Get16(local + 28);
  if (dataStart > source.Size() || entry.compressedSize > source.Size() - dataStart)
    return ZipResult::Failure(ZipStatus::Truncated, L"Das Archiv " + Quoted(source.Name()) +
                                                        L" ist abgeschnitten: die Daten von " + Quoted(name) + L" fehlen.");

  BlockInput input(source, dataStart, entry.compressedSize, name);
  const bool encrypted = entry.encryption == EntryEncryption::Traditional;
  std::unique_ptr<ZipDecryptor> decryptor;
  if (encrypted) {
    if (entry.compressedSize < ZipDecryptor::kHeaderSize) return ZipResult::Failure(ZipStatus::Damaged, damaged);
    uint8_t header[ZipDecryptor::kHeaderSize];
    input.Read(header, sizeof header);
    decryptor.reset(new ZipDecryptor(password));
    // With a data descriptor the writer did not know the CRC yet and used the time instead.
    const uint8_t expected = (localFlags & kFlagDataDescriptor) ? uint8_t(localTime >> 8) : uint8_t(entry.crc >> 24);
    if (decryptor->DecryptHeader(header) != expected)
      return ZipResult::Failure(ZipStatus::WrongPassword, L"Falsches Passwort für " + Quoted(name) + L".");
  }

  CheckedOutput output(sink, entry);
  if (entry.method == kMethodStored) {
    if (input.Remaining() != entry.uncompressedSize) throw output.SizeFailure(input.Remaining());
    while (input.Remaining() > 0) {
      const size_t n = input.Read(in_.data(), in_.size());
      if (decryptor) decryptor->Decrypt(in_.data(), n);
      output.Write(in_.data(), n);
    }
    output.Finish(encrypted);
    return ZipResult::Success();
  }

  z_stream& z = inflater_->z;
  if (!inflater_->Reset()) throw Failure{ZipStatus::DataError, L"Zu wenig Speicher zum Entpacken von " + Quoted(name) + L"."};
  z.avail_in = 0;
  const std::wstring dataError = L"Die Daten von " + Quoted(name) +
                                 (encrypted ? L" lassen sich nicht entpacken: falsches Passwort oder beschädigte Daten."
                                            : L" sind beschädigt und lassen sich nicht entpacken.");
  for (;;) {
    if (z.avail_in == 0 && input.Remaining() > 0) {
      const size_t n = input.Read(in_.data(), in_.size());
      if (decryptor) decryptor->Decrypt(in_.data(), n);
      z.next_in = in_.data();
      z.avail_in = uInt(n);
    }
    z.next_out = out_.data();
    z.avail_out = uInt(out_.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    output.Write(out_.data(), out_.size() - z.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && input.Remaining() == 0)
      throw Failure{ZipStatus::DataError, dataError};  // the stream ends before its last block
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw Failure{ZipStatus::DataError, dataError};
  }
  output.Finish(encrypted);
  return ZipResult::Success();
}
