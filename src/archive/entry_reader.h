// Streams entries' data: takes an entry's compressed bytes block by block, decrypted, inflates
// them and checks size and CRC. One reader serves one archive and one password; with more than a
// block to read in all, a worker thread reads and decrypts the entries ahead (read_ahead.h). Memory
// stays at a fixed pool of blocks and one inflate state however large the entries are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "byte_source.h"
#include "entry_data.h"
#include "zip_entry.h"

// Receives an entry's data in order. Throws ArchiveError (WriteError) when it cannot take it.
class DataSink {
 public:
  virtual ~DataSink() = default;
  virtual void Write(const uint8_t* data, size_t length) = 0;
};

// What a reader works in: the inflate state and two blocks, made once by the archive object and
// lent to each reader it builds.
class ReaderScratch {
 public:
  ReaderScratch();
  ~ReaderScratch();
  ReaderScratch(const ReaderScratch&) = delete;
  ReaderScratch& operator=(const ReaderScratch&) = delete;

 private:
  friend class EntryReader;
  struct Inflater;
  std::unique_ptr<Inflater> inflater_;
  std::unique_ptr<uint8_t[]> in_, out_;
};

class EntryReader {
 public:
  static constexpr size_t kBlockSize = kEntryBlockSize;

  // Source and Entries must stay as they are while the reader exists; Source must serialise its
  // reads, since a worker may read ahead from the start. Scratch must outlive the reader.
  EntryReader(ByteSource& source, const std::vector<ZipEntry>& entries, std::string password,
              ReaderScratch& scratch);
  ~EntryReader();
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  const std::string& Password() const { return password_; }

  // Writes the data of entry Index to Sink. Throws ArchiveError naming the entry and the cause
  // (what the sink throws passes unchanged); Sink may then hold a part of the data, which the
  // caller discards.
  void Read(size_t index, DataSink& sink);

 private:
  const std::vector<ZipEntry>& entries_;
  const std::string password_;
  ReaderScratch& scratch_;
  std::unique_ptr<BlockSupplier> blocks_;
};
