// One entry's data up to the decoder: the check that the entry can be read at all, its local
// header and password check, the limited input over its compressed bytes, and the blocks of
// those bytes, decrypted, as the decoder takes them. Blocks come from the caller's own reading
// (LocalBlocks, here) or from the worker that reads ahead (read_ahead.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "zip_crypto.h"
#include "zip_entry.h"

// Reads take the archive in blocks of this size.
constexpr size_t kEntryBlockSize = 256 * 1024;

// Throws ArchiveError (UnsupportedEncryption, UnsupportedMethod) for an entry that cannot be read
// at all, before any of its bytes are looked at.
void CheckSupported(const ZipEntry& entry);

// The entry's compressed bytes from a start position on, in order.
class EntryInput {
 public:
  EntryInput(ByteSource& source, uint64_t offset, uint64_t length, const std::wstring& entryName)
      : source_(source), next_(offset), remaining_(length), entryName_(entryName) {}
  uint64_t Remaining() const { return remaining_; }
  // Fills Buffer with up to Capacity of the next bytes and returns the count. Throws ArchiveError
  // (ReadError, Truncated).
  size_t Read(uint8_t* buffer, size_t capacity);

 private:
  ByteSource& source_;
  uint64_t next_, remaining_;
  const std::wstring& entryName_;
};

// An entry's data found through its local header: the input after the encryption header, and
// the decryptor that continues there (none for an entry that is not encrypted).
struct EntryData {
  EntryInput input;
  std::optional<ZipDecryptor> decryptor;
};

// Finds the data and checks the password against the encryption header. Throws ArchiveError
// (ReadError, Damaged, Truncated, WrongPassword).
EntryData OpenEntryData(ByteSource& source, const ZipEntry& entry, const std::string& password);

// A block of an entry's compressed bytes, decrypted; empty after the last.
struct Block {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// The blocks of one entry's data, in order.
class EntryBlocks {
 public:
  virtual ~EntryBlocks() = default;
  // What the blocks hold together: the data after the encryption header.
  virtual uint64_t Length() const = 0;
  // The next block; it stays valid until the next one is asked for. Throws ArchiveError
  // (ReadError, Truncated) once the blocks before the failure are taken.
  virtual Block Next() = 0;
};

// Opens the blocks of one entry at a time: the EntryBlocks before must be gone.
class BlockSupplier {
 public:
  virtual ~BlockSupplier() = default;
  // Throws what OpenEntryData throws.
  virtual std::unique_ptr<EntryBlocks> Open(size_t index) = 0;
};

// Reads and decrypts on the caller's thread, one block at a time, into Buffer.
class LocalBlocks : public BlockSupplier {
 public:
  // Source, Entries, Password and Buffer (kEntryBlockSize bytes) must outlive the object.
  LocalBlocks(ByteSource& source, const std::vector<ZipEntry>& entries, const std::string& password, uint8_t* buffer);
  std::unique_ptr<EntryBlocks> Open(size_t index) override;

 private:
  ByteSource& source_;
  const std::vector<ZipEntry>& entries_;
  const std::string& password_;
  uint8_t* buffer_;
};
