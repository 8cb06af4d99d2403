// What a helper of the tests could not do. The helpers throw it, so that the test that called
// them fails with its text (GoogleTest reports an exception leaving a test as that test's
// failure) instead of going on with data that was never there.
#pragma once
#ifdef _WIN32
#include <windows.h>
#endif

#include <stdexcept>
#include <string>
#include <system_error>

namespace zv::test {

class SupportError : public std::runtime_error {
 public:
  explicit SupportError(const std::string& what) : std::runtime_error(what) {}
};

std::string Narrow(const std::wstring& text);  // UTF-8
std::wstring Widen(const std::string& text);   // from UTF-8

// Throws SupportError "<operation> (<subject>): <detail>"; an empty subject or detail is left out.
[[noreturn]] void ThrowError(const std::string& operation, const std::wstring& subject, const std::string& detail);
// The same with the system's reason as detail.
[[noreturn]] void ThrowSystemError(const std::string& operation, const std::wstring& subject,
                                   const std::error_code& reason);
#ifdef _WIN32
[[noreturn]] void ThrowSystemError(const std::string& operation, const std::wstring& subject,
                                   DWORD code = GetLastError());
#endif

}  // namespace zv::test
