// Streams one entry's data: reads its compressed bytes in fixed-size blocks, decrypts them in
// place, inflates from that buffer and checks size and CRC. An entry of more than one block is
// read and decrypted a few blocks ahead on a second thread. Memory stays at a handful of blocks
// and one inflate state however large the entry is.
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

  // Writes the entry's data to Sink. On failure the result names the entry and the cause; Sink
  // may then hold a part of the data, which the caller discards. Never throws for bad archive
  // bytes; a sink that throws ArchiveIoError gives WriteError.
  ZipResult Read(ByteSource& source, const ZipEntry& entry, const std::string& password, DataSink& sink);

 private:
  struct Inflater;
  class ReadAhead;
  ZipResult ReadData(ByteSource& source, const ZipEntry& entry, const std::string& password,
                     DataSink& sink);
  std::vector<uint8_t> in_, out_;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<ReadAhead> readAhead_;  // started with the first entry of more than one block
};
