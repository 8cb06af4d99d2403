// Streams one entry's data: reads its compressed bytes in fixed-size blocks, decrypts them in
// place, inflates from that buffer and checks size and CRC. The entries that follow are read and
// decrypted ahead on worker threads. Memory stays at a fixed pool of blocks and one inflate state
// however large the entries are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "zip_entry.h"

// Receives an entry's data in order. Throws ArchiveError (WriteError) when it cannot take it.
class DataSink {
 public:
  virtual ~DataSink() = default;
  virtual void Write(const uint8_t* data, size_t length) = 0;
};

class EntryReader {
 public:
  static constexpr size_t kBlockSize = 256 * 1024;

  EntryReader();
  ~EntryReader();
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  // Writes the data of Entries[Index] to Sink. Throws ArchiveError naming the entry and the cause
  // (what the sink throws passes unchanged); Sink may then hold a part of the data, which the
  // caller discards. The entries after it are read ahead on worker threads, so Source must
  // serialise its reads, and Source and Entries must stay as they are until Stop.
  void Read(ByteSource& source, const std::vector<ZipEntry>& entries, size_t index, const std::string& password,
            DataSink& sink);
  // Ends the reading ahead; call before Source or Entries change or go.
  void Stop();

 private:
  struct Inflater;
  class Prefetch;
  std::vector<uint8_t> in_, out_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<Prefetch> prefetch_;  // started with the first entry read
  const std::vector<ZipEntry>* sizedEntries_ = nullptr;  // the list readAhead_ was decided for
  bool readAhead_ = false;
};
