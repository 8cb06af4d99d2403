// Failures of the driver: what it tried, on what, and the system's word on it. Tests let these
// escape; GoogleTest reports the text as the test's failure.
#pragma once
#include <windows.h>

#include <stdexcept>
#include <string>

namespace zv::e2e {

class DriverError : public std::runtime_error {
 public:
  explicit DriverError(const std::string& what) : std::runtime_error(what) {}
};

std::string Narrow(const std::wstring& text);  // UTF-8
std::wstring Widen(const std::string& text);   // from UTF-8

// The system's text for an error code with the code, as the programs show it, in UTF-8.
std::string SystemErrorText(DWORD code);

// Throws DriverError "<operation> (<subject>): <system text> (<code>)".
[[noreturn]] void ThrowSystemError(const std::string& operation, const std::wstring& subject,
                                   DWORD code = GetLastError());
[[noreturn]] void ThrowError(const std::string& operation, const std::wstring& subject,
                             const std::string& detail);

}  // namespace zv::e2e
