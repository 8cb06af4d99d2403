// Host stand-in for the Windows text services: code page 1252 and a simple case fold.
#include "textenv.h"

#include <cwctype>

namespace {

// Code page 1252 bytes 0x80..0x9F; 0 marks the five undefined bytes, which map to themselves.
const wchar_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

wchar_t Fold(wchar_t c) {
  if (c < 0x80) return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c;
  return wchar_t(std::towupper(static_cast<wint_t>(c)));
}

}  // namespace

int CompareTextNoCase(const std::wstring& a, const std::wstring& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const wchar_t x = Fold(a[i]), y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool WideToAnsi(const std::wstring& text, std::string& out) {
  out.clear();
  bool exact = true;
  for (wchar_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    int found = -1;
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] == c || (kCp1252High[i] == 0 && c == wchar_t(0x80 + i))) found = i;
    if (found >= 0) {
      out.push_back(static_cast<char>(0x80 + found));
    } else {
      out.push_back('?');
      exact = false;
    }
  }
  return exact;
}

std::wstring AnsiToWide(const std::string& text) {
  std::wstring out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
      out.push_back(kCp1252High[c - 0x80]);
    else
      out.push_back(static_cast<wchar_t>(c));
  }
  return out;
}
