#include "failure.h"

#include "textutil.h"
#ifdef _WIN32
#include "syserror.h"
#endif

namespace zv::test {

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

std::wstring Widen(const std::string& text) { return Utf8ToWide(text); }

void ThrowError(const std::string& operation, const std::wstring& subject, const std::string& detail) {
  std::string what = operation;
  if (!subject.empty()) what += " (" + Narrow(subject) + ")";
  if (!detail.empty()) what += ": " + detail;
  throw SupportError(what);
}

void ThrowSystemError(const std::string& operation, const std::wstring& subject, const std::error_code& reason) {
#ifdef _WIN32
  // The runtime's own texts for Windows codes are thin; the system's are what a user reads.
  if (reason.category() == std::system_category()) ThrowSystemError(operation, subject, DWORD(reason.value()));
#endif
  ThrowError(operation, subject, reason.message());
}

#ifdef _WIN32
void ThrowSystemError(const std::string& operation, const std::wstring& subject, DWORD code) {
  ThrowError(operation, subject, Narrow(SystemErrorText(code)));
}
#endif

}  // namespace zv::test
