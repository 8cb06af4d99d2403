// Memory inside another process, for messages whose pointers the system does not carry across
// (status bar texts and parts, the folder dialog's selection).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "winhandles.h"

namespace zv::e2e {

class RemoteBuffer {
 public:
  // Opens the process and reserves `size` bytes of read-write memory in it; throws DriverError.
  RemoteBuffer(DWORD processId, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  // True when the other process is a 32-bit one on 64-bit Windows (or Wine): structures written
  // for it must have its layout, with 32-bit pointers and handles.
  bool Is32Bit() const { return is32Bit_; }

  // The address inside the other process, to pass as a message parameter.
  LPARAM Address() const { return LPARAM(address_); }
  size_t Size() const { return size_; }

  void Write(const void* data, size_t size, size_t offset = 0);
  void Read(void* data, size_t size, size_t offset = 0) const;
  void WriteText(const std::wstring& text);  // with its terminating zero
  std::wstring ReadText(size_t maxChars) const;  // up to the first zero

 private:
  KernelHandle process_;
  void* address_ = nullptr;
  size_t size_ = 0;
  bool is32Bit_ = false;
};

}  // namespace zv::e2e
