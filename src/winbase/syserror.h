// The system's own text for an error code, the one form every layer shows it in:
// "<text> (<code>)", or the code alone where the system has no text.
#pragma once
#include <windows.h>

#include <cwchar>
#include <string>

#include "winhandles.h"

namespace syserror_detail {

inline std::wstring MessageFor(DWORD code) {
  LocalMemory buffer;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(buffer.put()), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(static_cast<const wchar_t*>(buffer.get()), n) : std::wstring();
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return text;
}

inline std::wstring WithNumber(const std::wstring& text, const std::wstring& number) {
  return text.empty() ? L"(" + number + L")" : text + L" (" + number + L")";
}

}  // namespace syserror_detail

// A Win32 error code as GetLastError gives it.
inline std::wstring SystemErrorText(DWORD code) {
  return syserror_detail::WithNumber(syserror_detail::MessageFor(code), std::to_wstring(code));
}

// A COM result, its code in hexadecimal.
inline std::wstring ComErrorText(HRESULT result) {
  wchar_t number[16];
  std::swprintf(number, 16, L"0x%08lX", static_cast<unsigned long>(result));
  return syserror_detail::WithNumber(syserror_detail::MessageFor(static_cast<DWORD>(result)), number);
}
