// Reading ahead: the entries after the one being extracted are read and decrypted by a worker
// thread, in entry order, into a fixed pool of blocks, while the caller inflates, checks and
// writes. The decryption's key schedule is strictly serial, byte by byte, so it would otherwise
// decide the time alone; entries are independent, so several of them decrypt at once. The caller
// takes entries in rising order (as an installation does); an entry asked for out of that order,
// and a small one, is read by the caller itself.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "entry_data.h"

class ReadAhead : public BlockSupplier {
 public:
  // Whether reading ahead pays: there is more than a block to read in all. A small archive (and
  // every fuzzing input) is read by the caller alone.
  static bool Pays(const ByteSource& source, const std::vector<ZipEntry>& entries);

  // Starts the worker at the first entry. Source must serialise its reads; Source, Entries,
  // Password and LocalBuffer (kEntryBlockSize bytes, for the entries the caller reads) must outlive
  // the object.
  ReadAhead(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password,
            uint8_t* localBuffer);
  // Ends the worker.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  std::unique_ptr<EntryBlocks> Open(size_t index) override;

 private:
  class Scheduler;
  LocalBlocks local_;  // the entries the worker does not read
  std::unique_ptr<Scheduler> scheduler_;
};
