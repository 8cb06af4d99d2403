// Small text helpers shared by every layer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An ordered list of text lines, duplicates allowed (the catalogue, the uninstall script).
using StringList = std::vector<std::wstring>;

// Rounds to the nearest integer, a half to the even neighbour (12.5 -> 12, 37.5 -> 38).
int RoundHalfEven(double value);

// Path with exactly one trailing backslash added where it had none; "" stays "".
std::wstring IncludeTrailingBackslash(const std::wstring& path);

// UTF-8 <-> UTF-16 code units. Invalid UTF-8 bytes become U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);
// Text as UTF-16 only when it is well-formed UTF-8 throughout (no cut sequence, overlong form,
// surrogate or code point beyond U+10FFFF); otherwise false, with Out unchanged.
bool TryUtf8ToWide(const std::string& text, std::wstring& out);

// Replaces each "%s" in Format by the next argument, in order; "%%" gives "%". Missing
// arguments give the empty text. Stands in for the class library's Format with %s only.
std::wstring FormatText(const std::wstring& format, const std::vector<std::wstring>& args = {});

// The process-wide number separators. Defaults are the English ones; the environment probe
// fixes the German ones for the whole process at start-up.
struct NumberSeparators {
  wchar_t thousands = L',';
  wchar_t decimal = L'.';
};
NumberSeparators& ProcessNumberSeparators();
