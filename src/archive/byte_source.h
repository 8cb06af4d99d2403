// Where the archive's bytes come from. Reads are positioned (64-bit offsets) and large, so that a
// file-backed source makes one system call per block and nothing is read twice.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "textutil.h"

// A failure of the file system below the archive (open, read, write, rename). Its message names
// the operation, the path and the system's own error text.
class ArchiveIoError : public std::runtime_error {
 public:
  explicit ArchiveIoError(std::wstring message)
      : std::runtime_error(WideToUtf8(message)), message_(std::move(message)) {}
  const std::wstring& message() const { return message_; }

 private:
  std::wstring message_;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Total length in bytes, fixed while the source is open.
  virtual uint64_t Size() const = 0;
  // Copies up to Length bytes from Offset into Buffer and returns how many it copied: fewer than
  // Length only at the end of the source, 0 at or past it. Throws ArchiveIoError when the system
  // refuses the read.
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
