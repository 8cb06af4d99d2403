#include "error.h"

#include "syserror.h"

namespace zv::e2e {

std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string SystemErrorText(DWORD code) { return Narrow(::SystemErrorText(code)); }

void ThrowSystemError(const std::string& operation, const std::wstring& subject, DWORD code) {
  ThrowError(operation, subject, SystemErrorText(code));
}

void ThrowError(const std::string& operation, const std::wstring& subject, const std::string& detail) {
  std::string what = operation;
  if (!subject.empty()) what += " (" + Narrow(subject) + ")";
  if (!detail.empty()) what += ": " + detail;
  throw DriverError(what);
}

}  // namespace zv::e2e
