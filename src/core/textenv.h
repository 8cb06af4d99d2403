// What the portable core needs from the operating system's text handling. Windows builds link
// the Win32 implementation (src/platform), Linux builds the host one (textenv_host.cpp), which
// stands in for a Western European Windows (code page 1252).
#pragma once
#include <string>

// Compares two UTF-16 texts without regard to case, by the user's locale: <0, 0 or >0.
int CompareTextNoCase(const std::wstring& a, const std::wstring& b);

// Converts to the system's ANSI code page. Returns false, with Out still filled by the
// system's best-fit conversion, when a character has no exact representation.
bool WideToAnsi(const std::wstring& text, std::string& out);

// Converts from the system's ANSI code page.
std::wstring AnsiToWide(const std::string& text);
