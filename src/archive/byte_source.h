// Where the archive's bytes come from. Reads are positioned (64-bit offsets) and large, so that a
// file-backed source makes one system call per block and nothing is read twice.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "archive_error.h"

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Total length in bytes, fixed while the source is open.
  virtual uint64_t Size() const = 0;
  // Copies up to Length bytes from Offset into Buffer and returns how many it copied: fewer than
  // Length only at the end of the source, 0 at or past it. Throws ArchiveError (ReadError) when
  // the system refuses the read.
  virtual size_t ReadAt(uint64_t offset, void* buffer, size_t length) = 0;
  // The path or label used in messages.
  virtual const std::wstring& Name() const = 0;
};

// An archive held in memory (tests, fuzzing).
class MemorySource : public ByteSource {
 public:
  MemorySource(std::vector<uint8_t> bytes, std::wstring name = L"<memory>")
      : bytes_(std::move(bytes)), name_(std::move(name)) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset >= bytes_.size()) return 0;
    const size_t n = size_t(std::min<uint64_t>(length, bytes_.size() - offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
  }
  const std::wstring& Name() const override { return name_; }

 private:
  std::vector<uint8_t> bytes_;
  std::wstring name_;
};
