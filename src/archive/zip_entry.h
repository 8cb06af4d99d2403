// One entry of the archive's central directory, as far as extraction needs it.
#pragma once
#include <cstdint>
#include <string>

#include "archive_files.h"

enum class EntryEncryption { None, Traditional, Aes, Strong };

struct ZipEntry {
  std::wstring name;          // stored name, "/" turned into "\"; directories end with "\"
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint64_t localHeaderOffset = 0;  // already corrected for data in front of the archive
  uint32_t crc = 0;
  uint16_t method = 0;        // the real method, also for AES entries (from their extra field)
  uint16_t flags = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  EntryEncryption encryption = EntryEncryption::None;
  EntryTime time;             // the best modification time the entry carries

  bool IsDirectory() const { return !name.empty() && name.back() == L'\\'; }
  bool HasDataDescriptor() const { return (flags & 0x0008) != 0; }
};
