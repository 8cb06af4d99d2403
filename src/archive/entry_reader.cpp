#include "entry_reader.h"

#include <zlib.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "archive_texts.h"
#include "sync.h"
#include "zip_crypto.h"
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

// The source's read, with a failure named after the entry.
size_t ReadFor(const std::wstring& entryName, ByteSource& source, uint64_t offset, uint8_t* buffer, size_t length) {
  try {
    return source.ReadAt(offset, buffer, length);
  } catch (const ArchiveError& e) {
    throw ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::EntryReadFailed, {entryName, e.message()}));
  }
}

class EntryInput {
 public:
  EntryInput(ByteSource& source, uint64_t offset, uint64_t length, const std::wstring& entryName)
      : source_(source), next_(offset), remaining_(length), entryName_(entryName) {}
  uint64_t Remaining() const { return remaining_; }
  // Fills Buffer with up to Capacity of the entry's next bytes; returns the count.
  size_t Read(uint8_t* buffer, size_t capacity) {
    const size_t want = size_t(std::min<uint64_t>(capacity, remaining_));
    const size_t got = ReadFor(entryName_, source_, next_, buffer, want);
    if (got != want)
      throw ArchiveError(ZipStatus::Truncated,
                         ArchiveMessage(ArchiveText::EntryDataMissing, {source_.Name(), entryName_}));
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
    if (length > entry_.uncompressedSize - total_) throw SizeError(total_ + length);
    crc_ = uint32_t(crc32(crc_, data, uInt(length)));
    total_ += length;
    sink_.Write(data, length);
  }
  void Finish(bool encrypted) {
    if (total_ != entry_.uncompressedSize) throw SizeError(total_);
    if (crc_ != entry_.crc)
      throw ArchiveError(ZipStatus::CrcMismatch,
                         ArchiveMessage(encrypted ? ArchiveText::CrcWrongEncrypted : ArchiveText::CrcWrong, {entry_.name}));
  }
  ArchiveError SizeError(uint64_t got) const {
    const std::wstring stated = std::to_wstring(entry_.uncompressedSize);
    return ArchiveError(ZipStatus::SizeMismatch,
                        got > entry_.uncompressedSize
                            ? ArchiveMessage(ArchiveText::SizeLarger, {entry_.name, stated})
                            : ArchiveMessage(ArchiveText::SizeWrong, {entry_.name, stated, std::to_wstring(got)}));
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

// Throws ArchiveError for an entry that cannot be read at all, before any of its bytes are
// looked at.
void CheckSupported(const ZipEntry& entry) {
  if (entry.encryption == EntryEncryption::Aes)
    throw ArchiveError(ZipStatus::UnsupportedEncryption, ArchiveMessage(ArchiveText::Aes, {entry.name}));
  if (entry.encryption == EntryEncryption::Strong)
    throw ArchiveError(ZipStatus::UnsupportedEncryption, ArchiveMessage(ArchiveText::StrongEncryption, {entry.name}));
  if (entry.method != kMethodStored && entry.method != kMethodDeflated)
    throw ArchiveError(ZipStatus::UnsupportedMethod,
                       ArchiveMessage(ArchiveText::Method, {std::to_wstring(entry.method), entry.name}));
}

// Finds the entry's data through its local header and checks the password against the
// encryption header: Input then spans the data after that header, Decryptor continues there.
void OpenEntryData(ByteSource& source, const ZipEntry& entry, const std::string& password,
                   std::optional<EntryInput>& input, std::unique_ptr<ZipDecryptor>& decryptor) {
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

  input.emplace(source, dataStart, entry.compressedSize, name);
  if (entry.encryption != EntryEncryption::Traditional) return;
  if (entry.compressedSize < ZipDecryptor::kHeaderSize) throw damaged();
  uint8_t header[ZipDecryptor::kHeaderSize];
  input->Read(header, sizeof header);
  decryptor.reset(new ZipDecryptor(password));
  // With a data descriptor the writer did not know the CRC yet and used the time instead.
  const uint8_t expected = (localFlags & kFlagDataDescriptor) ? uint8_t(localTime >> 8) : uint8_t(entry.crc >> 24);
  if (decryptor->DecryptHeader(header) != expected)
    throw ArchiveError(ZipStatus::WrongPassword, ArchiveMessage(ArchiveText::WrongPassword, {name}));
}

}  // namespace

// The entries after the one being extracted are read and decrypted ahead by two worker threads,
// in entry order, into a fixed pool of blocks, while the caller inflates, checks and writes. The
// decryption's key schedule is strictly serial, byte by byte, so it would otherwise decide the
// time alone; entries are independent, so several of them decrypt at once. The caller takes
// entries in rising order (as an installation does); an entry asked for out of that order, and
// a small one, is read by the caller itself.
class EntryReader::Prefetch {
 public:
  static constexpr size_t kBuffers = 32;  // 8 MiB in all
  static constexpr size_t kReserve = 2;   // left for the first entry still being read
  static constexpr size_t kWindow = 32;   // entries read ahead of the caller at most
  static constexpr int kWorkers = 2;
  // Smaller entries decrypt in less time than handing them over between threads takes.
  static constexpr uint64_t kSmallEntry = 16 * 1024;

  struct Job {
    size_t index = 0;
    std::deque<std::pair<size_t, size_t>> blocks;  // buffer, length
    std::optional<ArchiveError> failure;
    uint64_t dataLength = 0;  // after the encryption header
    bool opened = false, done = false, cancelled = false;
    size_t holding = SIZE_MAX;  // the buffer the caller works on
  };

  Prefetch(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password, size_t first)
      : source_(source), entries_(entries), password_(password), caller_(first), next_(first) {
    buffers_.resize(kBuffers);
    for (size_t i = 0; i < kBuffers; ++i) {
      buffers_[i].resize(kBlockSize);
      free_.push_back(i);
    }
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~Prefetch() {
    {
      std::lock_guard<SyncMutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  bool Serves(const ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password) const {
    return &source == &source_ && &entries == &entries_ && password == password_;
  }

  // The job of entry Index, which a worker reads; null when the caller has to read it itself.
  std::shared_ptr<Job> Take(size_t index) {
    std::unique_lock<SyncMutex> lock(mutex_);
    // Entries passed over (directories, refused ones) will not be asked for any more.
    while (!jobs_.empty() && jobs_.begin()->first < index) {
      Drop(*jobs_.begin()->second);
      jobs_.erase(jobs_.begin());
    }
    caller_ = index;
    changed_.notify_all();
    if (Small(index)) {
      if (index >= next_) next_ = index + 1;
      return nullptr;
    }
    if (index >= next_) {
      next_ = index;
    } else if (!jobs_.count(index)) {
      return nullptr;
    }
    changed_.wait(lock, [&] { return jobs_.count(index) > 0; });
    current_ = jobs_[index];
    jobs_.erase(index);
    return current_;
  }

  // Waits until the worker has found the entry's data and checked the password; the data's
  // length. Throws the job's failure.
  uint64_t Opened(Job& job) {
    std::unique_lock<SyncMutex> lock(mutex_);
    changed_.wait(lock, [&] { return job.opened || job.done; });
    if (job.opened) return job.dataLength;
    if (job.failure) throw *job.failure;
    throw ArchiveError(ZipStatus::ReadError, ArchiveMessage(ArchiveText::ReadStopped));
  }

  // The job's next block in order; a read failure is thrown once the blocks before it are taken.
  Block Next(Job& job) {
    std::unique_lock<SyncMutex> lock(mutex_);
    Release(job);
    changed_.wait(lock, [&] { return !job.blocks.empty() || job.done; });
    if (!job.blocks.empty()) {
      const auto [buffer, length] = job.blocks.front();
      job.blocks.pop_front();
      job.holding = buffer;
      return {buffers_[buffer].data(), length};
    }
    if (job.failure) throw *job.failure;
    return {};
  }

  // The caller is done with the job, also when it gave up early.
  void Finish(Job& job) {
    std::lock_guard<SyncMutex> lock(mutex_);
    Drop(job);
    current_.reset();
  }

 private:
  bool Small(size_t index) const { return entries_[index].compressedSize < kSmallEntry; }
  void Release(Job& job) {
    if (job.holding == SIZE_MAX) return;
    free_.push_back(job.holding);
    job.holding = SIZE_MAX;
    changed_.notify_all();
  }
  void Drop(Job& job) {
    job.cancelled = true;
    Release(job);
    for (const auto& block : job.blocks) free_.push_back(block.first);
    job.blocks.clear();
    changed_.notify_all();
  }
  // The last free buffers go only to the first entry still being read (the caller's own, else
  // the next in order), so entries further ahead can never starve the one the caller waits for.
  bool MayTakeBuffer(const Job& job) const {
    if (free_.size() > kReserve) return true;
    if (free_.empty()) return false;
    const Job* first = nullptr;
    if (current_ && !current_->done) {
      first = current_.get();
    } else {
      for (const auto& entry : jobs_)
        if (!entry.second->done) {
          first = entry.second.get();
          break;
        }
    }
    return first == &job;
  }

  // An entry a worker is reading. A worker reads up to kLanes entries side by side and decrypts
  // their blocks together: each key schedule alone keeps the processor waiting on its own chain.
  struct Lane {
    std::shared_ptr<Job> job;
    std::optional<EntryInput> input;
    std::unique_ptr<ZipDecryptor> decryptor;
    size_t buffer = SIZE_MAX;  // taken for this round
    size_t length = 0;
    std::optional<ArchiveError> failure;
  };
  static constexpr size_t kLanes = 3;
  using Lanes = std::vector<std::unique_ptr<Lane>>;
  static_assert(kLanes <= ZipDecryptor::kMaxTogether, "a worker decrypts all its lanes in one call");

  bool Assignable() {
    while (next_ < entries_.size() && Small(next_)) ++next_;  // the caller reads those itself
    return next_ < entries_.size() && next_ < caller_ + kWindow;
  }
  bool AnyLaneMayRead(const Lanes& lanes) const {
    for (const auto& lane : lanes)
      if (lane->job->cancelled || MayTakeBuffer(*lane->job)) return true;
    return false;
  }
  // Ends the lanes whose entry is read to its end, failed or was given up.
  void EndFinishedLanes(Lanes& lanes) {
    for (size_t i = lanes.size(); i-- > 0;) {
      Job& job = *lanes[i]->job;
      if (job.done || job.cancelled || lanes[i]->input->Remaining() == 0) {
        job.done = true;
        lanes.erase(lanes.begin() + std::ptrdiff_t(i));
        changed_.notify_all();
      }
    }
  }

  void Work() {
    Lanes lanes;
    std::unique_lock<SyncMutex> lock(mutex_);
    for (;;) {
      // New entries while there is room; wait when there is nothing at all to do.
      size_t firstNew = lanes.size();
      for (;;) {
        if (quit_) return;
        if (lanes.size() < kLanes && Assignable()) {
          auto lane = std::make_unique<Lane>();
          lane->job = std::make_shared<Job>();
          lane->job->index = next_++;
          jobs_[lane->job->index] = lane->job;
          lanes.push_back(std::move(lane));
          continue;
        }
        if (!lanes.empty()) break;
        changed_.wait(lock, [this] { return quit_ || Assignable(); });
      }
      if (firstNew < lanes.size()) {
        lock.unlock();
        for (size_t i = firstNew; i < lanes.size(); ++i) {
          Lane& lane = *lanes[i];
          const ZipEntry& entry = entries_[lane.job->index];
          try {
            CheckSupported(entry);
            OpenEntryData(source_, entry, password_, lane.input, lane.decryptor);
          } catch (const ArchiveError& e) {
            lane.failure = e;
          }
        }
        lock.lock();
        for (size_t i = firstNew; i < lanes.size(); ++i) {
          Lane& lane = *lanes[i];
          Job& job = *lane.job;
          if (lane.failure) {
            job.failure = std::move(lane.failure);
            lane.failure.reset();
            job.done = true;
          } else {
            job.dataLength = lane.input->Remaining();
            job.opened = true;
          }
        }
        changed_.notify_all();
        EndFinishedLanes(lanes);
        continue;
      }

      bool reading = false;
      for (auto& lane : lanes)
        if (!lane->job->cancelled && MayTakeBuffer(*lane->job)) {
          lane->buffer = free_.back();
          free_.pop_back();
          reading = true;
        }
      if (!reading) {
        changed_.wait(lock, [&] { return quit_ || AnyLaneMayRead(lanes) || (lanes.size() < kLanes && Assignable()); });
        EndFinishedLanes(lanes);
        continue;
      }

      lock.unlock();
      ZipDecryptor* decryptors[kLanes];
      uint8_t* data[kLanes];
      size_t lengths[kLanes], together = 0;
      for (auto& lanePtr : lanes) {
        Lane& lane = *lanePtr;
        if (lane.buffer == SIZE_MAX) continue;
        try {
          lane.length = lane.input->Read(buffers_[lane.buffer].data(), kBlockSize);
        } catch (const ArchiveError& e) {
          lane.failure = e;
          continue;
        }
        if (!lane.decryptor) continue;
        decryptors[together] = lane.decryptor.get();
        data[together] = buffers_[lane.buffer].data();
        lengths[together++] = lane.length;
      }
      ZipDecryptor::DecryptTogether(decryptors, data, lengths, together);
      lock.lock();
      for (auto& lanePtr : lanes) {
        Lane& lane = *lanePtr;
        if (lane.buffer == SIZE_MAX) continue;
        Job& job = *lane.job;
        if (lane.failure || job.cancelled)
          free_.push_back(lane.buffer);
        else
          job.blocks.emplace_back(lane.buffer, lane.length);
        if (lane.failure) {
          job.failure = std::move(lane.failure);
          lane.failure.reset();
          job.done = true;
        }
        lane.buffer = SIZE_MAX;
      }
      changed_.notify_all();
      EndFinishedLanes(lanes);
    }
  }

  ByteSource& source_;  // reads are serialised by the source itself
  const std::vector<ZipEntry>& entries_;
  const std::string password_;
  std::vector<std::vector<uint8_t>> buffers_;
  std::vector<std::thread> workers_;
  SyncMutex mutex_;
  SyncCondition changed_;
  // Guarded by mutex_.
  std::vector<size_t> free_;
  std::map<size_t, std::shared_ptr<Job>> jobs_;  // started by a worker, not yet taken
  std::shared_ptr<Job> current_;                 // taken by the caller
  size_t caller_, next_;
  bool quit_ = false;
};

EntryReader::EntryReader() : in_(kBlockSize), out_(kBlockSize), inflater_(new Inflater) {}
EntryReader::~EntryReader() = default;

void EntryReader::Stop() {
  prefetch_.reset();
  sizedEntries_ = nullptr;
}

void EntryReader::Read(ByteSource& source, const std::vector<ZipEntry>& entries, size_t index,
                       const std::string& password, DataSink& sink) {
  const ZipEntry& entry = entries[index];
  const std::wstring& name = entry.name;
  CheckSupported(entry);

  // Reading ahead pays only when there is more than a block to read in all; a small archive
  // (and every fuzzing input) is read on this thread alone.
  if (sizedEntries_ != &entries) {
    uint64_t total = 0;
    for (const ZipEntry& e : entries) total += std::min<uint64_t>(e.compressedSize, kBlockSize + 1);
    sizedEntries_ = &entries;
    readAhead_ = total > kBlockSize && source.Size() > kBlockSize;
  }
  if (readAhead_ && (!prefetch_ || !prefetch_->Serves(source, entries, password)))
    prefetch_ = std::make_unique<Prefetch>(source, entries, password, index);
  const std::shared_ptr<Prefetch::Job> job = readAhead_ ? prefetch_->Take(index) : nullptr;
  struct FinishJob {
    Prefetch* prefetch;
    Prefetch::Job* job;
    ~FinishJob() {
      if (job) prefetch->Finish(*job);
    }
  } finishJob{prefetch_.get(), job.get()};

  std::optional<EntryInput> input;
  std::unique_ptr<ZipDecryptor> decryptor;
  uint64_t dataLength = 0;
  if (job) {
    dataLength = prefetch_->Opened(*job);
  } else {
    OpenEntryData(source, entry, password, input, decryptor);
    dataLength = input->Remaining();
  }
  const bool encrypted = entry.encryption == EntryEncryption::Traditional;

  CheckedOutput output(sink, entry);
  if (entry.method == kMethodStored && dataLength != entry.uncompressedSize) throw output.SizeError(dataLength);
  const auto next = [&]() -> Block {
    if (job) return prefetch_->Next(*job);
    if (input->Remaining() == 0) return {};
    const size_t n = input->Read(in_.data(), in_.size());
    if (decryptor) decryptor->Decrypt(in_.data(), n);
    return {in_.data(), n};
  };

  if (entry.method == kMethodStored) {
    for (Block block = next(); block.size > 0; block = next()) output.Write(block.data, block.size);
    output.Finish(encrypted);
    return;
  }

  z_stream& z = inflater_->z;
  if (!inflater_->Reset()) throw ArchiveError(ZipStatus::DataError, ArchiveMessage(ArchiveText::NoMemory, {name}));
  z.avail_in = 0;
  const auto dataError = [&] {
    return ArchiveError(ZipStatus::DataError,
                        ArchiveMessage(encrypted ? ArchiveText::DataDamagedEncrypted : ArchiveText::DataDamaged, {name}));
  };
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
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && !inputLeft) throw dataError();  // the stream ends before its last block
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw dataError();
  }
  output.Finish(encrypted);
}
