#include "language.h"


#include "textenv.h"

StringList& LangTexts() {
  // Created on first use and never freed, so lookups from any static destructor stay safe.
  static StringList* texts = new StringList();
  return *texts;
}

std::wstring LangKey(int id) {
  const long long v = id;
  const unsigned long long magnitude = v < 0 ? static_cast<unsigned long long>(-v) : v;
  std::wstring digits = std::to_wstring(magnitude);
  const size_t width = (v < 10000) ? 4 : 5;
  if (digits.size() < width) digits.insert(0, width - digits.size(), L'0');
  return v < 0 ? L"-" + digits : digits;
}

std::wstring LangHintKey(int id) { return LangKey(id) + L"h"; }

namespace {

// Index of the first line named Name, or -1.
long FindName(const StringList& lines, const std::wstring& name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t eq = lines[i].find(L'=');
    if (eq == std::wstring::npos) continue;
    if (CompareTextNoCase(lines[i].substr(0, eq), name) == 0) return static_cast<long>(i);
  }
  return -1;
}

std::wstring Lookup(const std::wstring& key, const std::wstring& def) {
  StringList& texts = LangTexts();
  std::wstring text = ReadLangValue(texts, key);
  if (text.empty()) {
    text = def;
    if (!def.empty()) WriteLangValue(texts, key, def);
  }
  return ExpandLineBreakMarkers(std::move(text));
}

}  // namespace

std::wstring ReadLangValue(const StringList& lines, const std::wstring& name) {
  const long i = FindName(lines, name);
  if (i < 0) return std::wstring();
  const std::wstring& line = lines[static_cast<size_t>(i)];
  return line.substr(line.find(L'=') + 1);
}

void WriteLangValue(StringList& lines, const std::wstring& name, const std::wstring& value) {
  const long i = FindName(lines, name);
  if (i >= 0) {
    std::wstring& line = lines[static_cast<size_t>(i)];
    line.erase(line.find(L'=') + 1);
    line += value;
  } else if (!value.empty()) {
    lines.push_back(name + L"=" + value);
  }
}

std::wstring ExpandLineBreakMarkers(std::wstring text) {
  // The replacement holds no backslash, so going on from the replaced place is the same as
  // searching again from the start each time.
  size_t p = 0;
  while ((p = text.find(L"\\\\", p)) != std::wstring::npos) {
    text[p] = wchar_t(0x000A);
    text[p + 1] = wchar_t(0x000D);
    p += 2;
  }
  return text;
}

std::wstring GetLangText(int id, const std::wstring& def) { return Lookup(LangKey(id), def); }

std::wstring GetLangHint(int id, const std::wstring& def) { return Lookup(LangHintKey(id), def); }
