#include "read_ahead.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "archive_texts.h"
#include "sync.h"

namespace {

// The bytes are mostly in a few large entries, one in twenty or so; the worker decrypts them side
// by side only when it can read that far ahead (measured on 2,000 files of 1 KiB to 4 MiB: with 32
// blocks and 32 entries most bytes were decrypted alone, and the extraction took a fifth longer).
constexpr size_t kBlocks = 64;   // 16 MiB in all
constexpr size_t kReserve = 2;   // left for the first entry still being read
constexpr size_t kWindow = 128;  // entries read ahead of the caller at most
// The worker reads up to this many entries side by side and decrypts their blocks together: each
// key schedule alone keeps the processor waiting on its own chain. One worker with four lanes
// kept nearly every byte four at a time and took a third less time (a fifth under Wine) than two
// workers with three lanes each, which split the entries between them and each decrypted alone
// for long stretches; the caller's inflating keeps the other processor busy. Five lanes or more
// ran no faster: the lanes outnumber the large entries within reach.
constexpr int kWorkers = 1;
constexpr size_t kLanes = 4;
static_assert(kLanes <= ZipDecryptor::kMaxTogether, "the worker decrypts all its lanes in one call");
// Smaller entries decrypt in less time than handing them over between threads takes.
constexpr uint64_t kSmallEntry = 16 * 1024;

// The blocks the worker fills, a fixed number of them. Guarded by the scheduler's lock; a
// block's bytes belong to whoever took it.
class BlockPool {
 public:
  BlockPool() {
    for (size_t i = 0; i < kBlocks; ++i) {
      blocks_.emplace_back(new uint8_t[kEntryBlockSize]);
      free_.push_back(i);
    }
  }
  size_t FreeCount() const { return free_.size(); }
  // Precondition: FreeCount() > 0.
  size_t Take() {
    const size_t block = free_.back();
    free_.pop_back();
    return block;
  }
  void Give(size_t block) { free_.push_back(block); }
  uint8_t* Data(size_t block) const { return blocks_[block].get(); }

 private:
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  std::vector<size_t> free_;
};

// One entry read ahead. Guarded by the scheduler's lock.
struct Job {
  struct Filled {
    size_t block;
    size_t length;
  };
  size_t index = 0;
  std::deque<Filled> blocks;            // read and decrypted, not yet taken
  std::optional<ArchiveError> failure;  // for the caller, after the blocks before it
  uint64_t dataLength = 0;              // after the encryption header
  bool opened = false;                  // the data is found and the password checked
  bool done = false;                    // no block follows: read to the end, failed or given up
  bool cancelled = false;               // the caller gave it up
  std::optional<size_t> holding;        // the block the caller works on
};

// An entry in a worker's hands.
struct Lane {
  std::shared_ptr<Job> job;
  std::optional<EntryData> data;
  std::optional<size_t> block;  // being filled
  bool fresh = false;           // taken, not read yet
  size_t length = 0;            // read into the block
  size_t decrypted = 0;         // of Length
  std::optional<ArchiveError> failure;
};
using Lanes = std::vector<std::unique_ptr<Lane>>;

}  // namespace

class ReadAhead::Scheduler {
 public:
  Scheduler(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password)
      : source_(source), entries_(entries), password_(password) {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].compressedSize >= kSmallEntry) ahead_.push_back(i);
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
  }
  ~Scheduler() {
    {
      std::lock_guard<SyncMutex> lock(mutex_);
      quit_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  // The job of entry Index, taken by the caller; null when the caller reads the entry itself.
  std::shared_ptr<Job> Take(size_t index) {
    std::unique_lock<SyncMutex> lock(mutex_);
    // Entries passed over (directories, refused ones) will not be asked for any more.
    while (!jobs_.empty() && jobs_.begin()->first < index) {
      Drop(*jobs_.begin()->second);
      jobs_.erase(jobs_.begin());
    }
    caller_ = index;
    changed_.notify_all();
    // No worker starts an entry behind the caller.
    const size_t at = size_t(std::lower_bound(ahead_.begin(), ahead_.end(), index) - ahead_.begin());
    const bool readAhead = at < ahead_.size() && ahead_[at] == index;
    if (at >= nextAhead_) {
      nextAhead_ = at;
      if (!readAhead) return nullptr;
    } else if (!readAhead || !jobs_.count(index)) {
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

  // The job's next block in order; the block before goes back to the pool.
  Block Next(Job& job) {
    std::unique_lock<SyncMutex> lock(mutex_);
    Release(job);
    changed_.wait(lock, [&] { return !job.blocks.empty() || job.done; });
    if (!job.blocks.empty()) {
      const Job::Filled filled = job.blocks.front();
      job.blocks.pop_front();
      job.holding = filled.block;
      return {pool_.Data(filled.block), filled.length};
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

  class JobBlocks;

 private:
  bool CanStart() const { return nextAhead_ < ahead_.size() && ahead_[nextAhead_] < caller_ + kWindow; }
  void Release(Job& job) {
    if (!job.holding) return;
    pool_.Give(*job.holding);
    job.holding.reset();
    changed_.notify_all();
  }
  void Drop(Job& job) {
    job.cancelled = true;
    Release(job);
    for (const Job::Filled& filled : job.blocks) pool_.Give(filled.block);
    job.blocks.clear();
    changed_.notify_all();
  }
  // The last free blocks go only to the first entry still being read (the caller's own, else
  // the next in order), so entries further ahead can never starve the one the caller waits for.
  bool MayTakeBlock(const Job& job) const {
    if (pool_.FreeCount() > kReserve) return true;
    return pool_.FreeCount() > 0 && FirstUnfinished() == &job;
  }
  const Job* FirstUnfinished() const {
    if (current_ && !current_->done) return current_.get();
    for (const auto& entry : jobs_)
      if (!entry.second->done) return entry.second.get();
    return nullptr;
  }
  bool AnyLaneMayRead(const Lanes& lanes) const {
    for (const auto& lane : lanes)
      if (lane->job->cancelled || MayTakeBlock(*lane->job)) return true;
    return false;
  }
  // Ends the lanes whose entry is read to its end, failed or was given up.
  void EndFinishedLanes(Lanes& lanes) {
    for (size_t i = lanes.size(); i-- > 0;) {
      Lane& lane = *lanes[i];
      Job& job = *lane.job;
      if (lane.block) {
        if (!job.cancelled) continue;  // still decrypting its last block
        pool_.Give(*lane.block);
        lane.block.reset();
      }
      if (job.done || job.cancelled || lane.data->input.Remaining() == 0) {
        job.done = true;
        lanes.erase(lanes.begin() + std::ptrdiff_t(i));
        changed_.notify_all();
      }
    }
  }
  // Outside the lock: the lane's data is the worker's own.
  void Open(Lane& lane) {
    const ZipEntry& entry = entries_[lane.job->index];
    try {
      CheckSupported(entry);
      lane.data.emplace(OpenEntryData(source_, entry, password_));
    } catch (const ArchiveError& e) {
      lane.failure = e;
    }
  }
  void Work();

  ByteSource& source_;  // reads are serialised by the source itself
  const std::vector<ZipEntry>& entries_;
  const std::string& password_;
  std::vector<size_t> ahead_;  // the entries the worker reads: all but the small ones, in order
  std::vector<std::thread> workers_;
  SyncMutex mutex_;
  SyncCondition changed_;
  // Guarded by mutex_.
  BlockPool pool_;
  std::map<size_t, std::shared_ptr<Job>> jobs_;  // started by the worker, not yet taken
  std::shared_ptr<Job> current_;                 // taken by the caller
  size_t caller_ = 0;                            // the entry the caller asked for last
  size_t nextAhead_ = 0;                         // the next entry to start, as a position in ahead_
  bool quit_ = false;
};

void ReadAhead::Scheduler::Work() {
  Lanes lanes;
  std::unique_lock<SyncMutex> lock(mutex_);
  for (;;) {
    // New entries while there is room; wait when there is nothing at all to do.
    const size_t firstNew = lanes.size();
    for (;;) {
      if (quit_) return;
      if (lanes.size() < kLanes && CanStart()) {
        auto lane = std::make_unique<Lane>();
        lane->job = std::make_shared<Job>();
        lane->job->index = ahead_[nextAhead_++];
        jobs_[lane->job->index] = lane->job;
        lanes.push_back(std::move(lane));
        continue;
      }
      if (!lanes.empty()) break;
      changed_.wait(lock, [this] { return quit_ || CanStart(); });
    }
    if (firstNew < lanes.size()) {
      lock.unlock();
      for (size_t i = firstNew; i < lanes.size(); ++i) Open(*lanes[i]);
      lock.lock();
      for (size_t i = firstNew; i < lanes.size(); ++i) {
        Lane& lane = *lanes[i];
        Job& job = *lane.job;
        if (lane.failure) {
          job.failure = std::move(lane.failure);
          lane.failure.reset();
          job.done = true;
        } else {
          job.dataLength = lane.data->input.Remaining();
          job.opened = true;
        }
      }
      changed_.notify_all();
      EndFinishedLanes(lanes);
      continue;
    }

    // A block for every lane that has none; the others go on with the block they hold.
    bool filling = false;
    for (auto& lane : lanes) {
      if (!lane->block && !lane->job->cancelled && MayTakeBlock(*lane->job)) {
        lane->block = pool_.Take();
        lane->fresh = true;
      }
      filling = filling || lane->block.has_value();
    }
    if (!filling) {
      changed_.wait(lock, [&] { return quit_ || AnyLaneMayRead(lanes) || (lanes.size() < kLanes && CanStart()); });
      EndFinishedLanes(lanes);
      continue;
    }

    lock.unlock();
    ZipDecryptor* decryptors[kLanes];
    uint8_t* data[kLanes];
    size_t together = 0, step = SIZE_MAX;
    for (auto& lanePtr : lanes) {
      Lane& lane = *lanePtr;
      if (!lane.block) continue;
      if (lane.fresh) {
        lane.fresh = false;
        lane.decrypted = 0;
        try {
          lane.length = lane.data->input.Read(pool_.Data(*lane.block), kEntryBlockSize);
        } catch (const ArchiveError& e) {
          lane.failure = e;
          continue;
        }
        if (!lane.data->decryptor) lane.decrypted = lane.length;
      }
      if (lane.decrypted == lane.length) continue;
      decryptors[together] = &*lane.data->decryptor;
      data[together++] = pool_.Data(*lane.block) + lane.decrypted;
      step = std::min(step, lane.length - lane.decrypted);
    }
    // All lanes together up to the end of the shortest block; the lane that reaches it gets its
    // next block while the others keep theirs, so the lanes stay full.
    ZipDecryptor::DecryptTogether(decryptors, data, step, together);
    lock.lock();
    for (auto& lanePtr : lanes) {
      Lane& lane = *lanePtr;
      if (!lane.block) continue;
      if (!lane.failure && lane.decrypted < lane.length) lane.decrypted += step;
      Job& job = *lane.job;
      if (lane.failure || job.cancelled)
        pool_.Give(*lane.block);
      else if (lane.decrypted == lane.length)
        job.blocks.push_back({*lane.block, lane.length});
      else
        continue;
      if (lane.failure) {
        job.failure = std::move(lane.failure);
        lane.failure.reset();
        job.done = true;
      }
      lane.block.reset();
    }
    changed_.notify_all();
    EndFinishedLanes(lanes);
  }
}

// The blocks of an entry a worker reads; the job is finished when they go.
class ReadAhead::Scheduler::JobBlocks : public EntryBlocks {
 public:
  JobBlocks(Scheduler& scheduler, std::shared_ptr<Job> job) : scheduler_(scheduler), job_(std::move(job)) {}
  ~JobBlocks() override { scheduler_.Finish(*job_); }
  // Throws the job's failure to open.
  void WaitOpened() { length_ = scheduler_.Opened(*job_); }
  uint64_t Length() const override { return length_; }
  Block Next() override { return scheduler_.Next(*job_); }

 private:
  Scheduler& scheduler_;
  std::shared_ptr<Job> job_;
  uint64_t length_ = 0;
};

bool ReadAhead::Pays(const ByteSource& source, const std::vector<ZipEntry>& entries) {
  uint64_t total = 0;
  for (const ZipEntry& entry : entries) total += std::min<uint64_t>(entry.compressedSize, kEntryBlockSize + 1);
  return total > kEntryBlockSize && source.Size() > kEntryBlockSize;
}

ReadAhead::ReadAhead(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password,
                     uint8_t* localBuffer)
    : local_(source, entries, password, localBuffer),
      scheduler_(std::make_unique<Scheduler>(source, entries, password)) {}

ReadAhead::~ReadAhead() = default;

std::unique_ptr<EntryBlocks> ReadAhead::Open(size_t index) {
  std::shared_ptr<Job> job = scheduler_->Take(index);
  if (!job) return local_.Open(index);
  auto blocks = std::make_unique<Scheduler::JobBlocks>(*scheduler_, std::move(job));
  blocks->WaitOpened();  // on failure the blocks go, and with them the job
  return blocks;
}
