#include "entry_reader.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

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

// The next block of an entry's compressed bytes, decrypted; an empty block at the end. A block
// stays valid until the next one is asked for.
struct Block {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

}  // namespace

// Reads and decrypts the blocks of one entry on a second thread while the caller inflates,
// checks and writes the block before. The decryption's key schedule is strictly serial, byte by
// byte, so on large entries it would otherwise decide the time alone. One thread for the
// reader's life, a ring of a few blocks: memory stays fixed.
class EntryReader::ReadAhead {
 public:
  static constexpr size_t kSlots = 3;

  ReadAhead() {
    for (auto& slot : slots_) slot.resize(kBlockSize);
    worker_ = std::thread([this] { Work(); });
  }
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  // Starts on an entry; Input and Decryptor (may be null) are used until End.
  void Begin(BlockInput& input, ZipDecryptor* decryptor) {
    std::lock_guard<std::mutex> lock(mutex_);
    input_ = &input;
    decryptor_ = decryptor;
    head_ = filled_ = 0;
    holding_ = done_ = stop_ = false;
    failure_.reset();
    active_ = true;
    changed_.notify_all();
  }

  // The next block in order. A read failure is thrown once the blocks before it are taken.
  Block Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (holding_) {
      head_ = (head_ + 1) % kSlots;
      --filled_;
      holding_ = false;
      changed_.notify_all();
    }
    changed_.wait(lock, [this] { return filled_ > 0 || done_; });
    if (filled_ > 0) {
      holding_ = true;
      return {slots_[head_].data(), sizes_[head_]};
    }
    if (failure_) throw *failure_;
    return {};
  }

  // Ends the entry, also when the caller gives up early: once it returns, the worker no longer
  // touches the input or the decryptor.
  void End() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!active_) return;
    stop_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    active_ = false;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || (active_ && !done_ && (stop_ || filled_ < kSlots)); });
      if (quit_) return;
      if (stop_) {
        done_ = true;
        changed_.notify_all();
        continue;
      }
      const size_t slot = (head_ + filled_) % kSlots;
      lock.unlock();
      size_t n = 0;
      std::optional<Failure> failure;
      try {
        if (input_->Remaining() > 0) {
          n = input_->Read(slots_[slot].data(), kBlockSize);
          if (decryptor_) decryptor_->Decrypt(slots_[slot].data(), n);
        }
      } catch (const Failure& f) {
        failure = f;
      } catch (...) {
        failure = Failure{ZipStatus::ReadError, L"Unerwarteter Fehler beim Lesen des Archivs."};
      }
      lock.lock();
      if (failure) {
        failure_ = std::move(failure);
        done_ = true;
      } else if (n == 0) {
        done_ = true;
      } else {
        sizes_[slot] = n;
        ++filled_;
      }
      changed_.notify_all();
    }
  }

  std::vector<uint8_t> slots_[kSlots];
  size_t sizes_[kSlots] = {};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread worker_;
  // Guarded by mutex_.
  BlockInput* input_ = nullptr;
  ZipDecryptor* decryptor_ = nullptr;
  size_t head_ = 0, filled_ = 0;
  bool holding_ = false, active_ = false, done_ = false, stop_ = false, quit_ = false;
  std::optional<Failure> failure_;
};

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
  if (entry.method == kMethodStored && input.Remaining() != entry.uncompressedSize)
    throw output.SizeFailure(input.Remaining());

  // An entry of more than one block is read ahead on the second thread; a smaller one has
  // nothing to overlap with and stays on this thread.
  struct EndReadAhead {
    ReadAhead* readAhead;
    ~EndReadAhead() {
      if (readAhead) readAhead->End();
    }
  } endReadAhead{nullptr};
  if (input.Remaining() > kBlockSize) {
    if (!readAhead_) readAhead_ = std::make_unique<ReadAhead>();
    readAhead_->Begin(input, decryptor.get());
    endReadAhead.readAhead = readAhead_.get();
  }
  const auto next = [&]() -> Block {
    if (endReadAhead.readAhead) return readAhead_->Next();
    if (input.Remaining() == 0) return {};
    const size_t n = input.Read(in_.data(), in_.size());
    if (decryptor) decryptor->Decrypt(in_.data(), n);
    return {in_.data(), n};
  };

  if (entry.method == kMethodStored) {
    for (Block block = next(); block.size > 0; block = next()) output.Write(block.data, block.size);
    output.Finish(encrypted);
    return ZipResult::Success();
  }

  z_stream& z = inflater_->z;
  if (!inflater_->Reset()) throw Failure{ZipStatus::DataError, L"Zu wenig Speicher zum Entpacken von " + Quoted(name) + L"."};
  z.avail_in = 0;
  const std::wstring dataError = L"Die Daten von " + Quoted(name) +
                                 (encrypted ? L" lassen sich nicht entpacken: falsches Passwort oder beschädigte Daten."
                                            : L" sind beschädigt und lassen sich nicht entpacken.");
  bool inputLeft = true;
  for (;;) {
    if (z.avail_in == 0 && inputLeft) {
      const Block block = next();
      inputLeft = block.size > 0;
      z.next_in = const_cast<uint8_t*>(block.data);
      z.avail_in = uInt(block.size);
    }
    z.next_out = out_.data();
    z.avail_out = uInt(out_.size());
    const int rc = inflate(&z, Z_NO_FLUSH);
    output.Write(out_.data(), out_.size() - z.avail_out);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && !inputLeft)
      throw Failure{ZipStatus::DataError, dataError};  // the stream ends before its last block
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw Failure{ZipStatus::DataError, dataError};
  }
  output.Finish(encrypted);
  return ZipResult::Success();
}
