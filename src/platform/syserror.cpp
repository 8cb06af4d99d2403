#include "syserror.h"

#include <cwchar>

namespace {

std::wstring MessageFor(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
    text.pop_back();
  return text;
}

}  // namespace

std::wstring SystemErrorText(DWORD code) {
  const std::wstring text = MessageFor(code);
  const std::wstring number = L"(" + std::to_wstring(code) + L")";
  return text.empty() ? number : text + L" " + number;
}

std::wstring ComErrorText(HRESULT result) {
  wchar_t number[16];
  std::swprintf(number, 16, L"(0x%08lX)", static_cast<unsigned long>(result));
  const std::wstring text = MessageFor(static_cast<DWORD>(result));
  return text.empty() ? number : text + L" " + number;
}
