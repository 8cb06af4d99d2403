// The core's text services on Windows: the user's locale and the system's ANSI code page.
#include <windows.h>

#include "textenv.h"

int CompareTextNoCase(const std::wstring& a, const std::wstring& b) {
  const int r = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), int(a.size()),
                               b.data(), int(b.size()));
  return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
}

bool WideToAnsi(const std::wstring& text, std::string& out) {
  out.clear();
  if (text.empty()) return true;
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  out.resize(n);
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &out[0], n, nullptr, nullptr);
  // Best-fit mapping may turn a character into a different but "similar" one without using the
  // default char; only a strict round trip proves the text survived.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), int(text.size()), nullptr, 0,
                      nullptr, &usedDefault);
  return !usedDefault && AnsiToWide(out) == text;
}

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(n, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), &out[0], n);
  return out;
}
