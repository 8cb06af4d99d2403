#include "remote.h"

#include <algorithm>

#include "error.h"

namespace zv::e2e {

RemoteBuffer::RemoteBuffer(DWORD processId, size_t size) : size_(size) {
  process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                             FALSE, processId));
  if (!process_) ThrowSystemError("OpenProcess", std::to_wstring(processId));
  BOOL wow64 = FALSE;
  is32Bit_ = IsWow64Process(process_.get(), &wow64) && wow64;
  address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!address_) ThrowSystemError("VirtualAllocEx", std::to_wstring(processId));
}

RemoteBuffer::~RemoteBuffer() {
  VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
}

void RemoteBuffer::Write(const void* data, size_t size, size_t offset) {
  if (offset + size > size_) ThrowError("WriteProcessMemory", L"", "beyond the buffer");
  SIZE_T done = 0;
  if (!WriteProcessMemory(process_.get(), static_cast<char*>(address_) + offset, data, size, &done) ||
      done != size)
    ThrowSystemError("WriteProcessMemory", L"");
}

void RemoteBuffer::Read(void* data, size_t size, size_t offset) const {
  if (offset + size > size_) ThrowError("ReadProcessMemory", L"", "beyond the buffer");
  SIZE_T done = 0;
  if (!ReadProcessMemory(process_.get(), static_cast<char*>(address_) + offset, data, size, &done) ||
      done != size)
    ThrowSystemError("ReadProcessMemory", L"");
}

void RemoteBuffer::WriteText(const std::wstring& text) {
  Write(text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

std::wstring RemoteBuffer::ReadText(size_t maxChars) const {
  size_t chars = std::min(maxChars, size_ / sizeof(wchar_t));
  std::wstring text(chars, L'\0');
  Read(text.data(), chars * sizeof(wchar_t));
  text.resize(wcsnlen(text.c_str(), chars));
  return text;
}

}  // namespace zv::e2e
