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
#include "zip_result.h"

// Receives an entry's data in order. Throws ArchiveIoError when it cannot take it.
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

  // Writes the data of Entries[Index] to Sink. On failure the result names the entry and the
  // cause; Sink may then hold a part of the data, which the caller discards. Never throws for bad
  // archive bytes; a sink that throws ArchiveIoError gives WriteError. The entries after it are
  // read ahead on worker threads, so Source must serialise its reads, and Source and Entries must
  // stay as they are until Stop.
  ZipResult Read(ByteSource& source, const std::vector<ZipEntry>& entries, size_t index, const std::string& password,
                 DataSink& sink);
  // Ends the reading ahead; call before Source or Entries change or go.
  void Stop();

 private:
  struct Inflater;
  class Prefetch;
  ZipResult ReadData(ByteSource& source, const std::vector<ZipEntry>& entries, size_t index,
                     const std::string& password, DataSink& sink);
  std::vector<uint8_t> in_, out_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<Prefetch> prefetch_;  // started with the first entry read
  const std::vector<ZipEntry>* sizedEntries_ = nullptr;  // the list readAhead_ was decided for
  bool readAhead_ = false;
};
