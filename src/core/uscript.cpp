#include "uscript.h"

#include <cwctype>
#include <set>

#include "textenv.h"

namespace {

bool BreaksLine(const std::wstring& text) {
  return text.find_first_of(L";\r\n") != std::wstring::npos;
}

void AppendUtf16(const std::string& bytes, size_t from, bool bigEndian, std::wstring& out) {
  const size_t count = (bytes.size() - from) / 2;
  out.reserve(count + 1);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char a = bytes[from + 2 * i], b = bytes[from + 2 * i + 1];
    out.push_back(static_cast<wchar_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  // Half a code unit at the end is damage: show it rather than drop it silently.
  if ((bytes.size() - from) % 2 != 0) out.push_back(wchar_t(0xFFFD));
}

bool StartsWith(const std::string& bytes, const char* mark, size_t length) {
  return bytes.compare(0, length, mark, length) == 0;
}

struct WordEntry {
  const wchar_t* word;
  ScriptCommand command;
};
// The order decides when one word begins with another.
const WordEntry kWords[] = {
    {L"rmDir", ScriptCommand::RmDir},         {L"Move", ScriptCommand::Move},
    {L"Delete", ScriptCommand::Delete},       {L"DelRegKey", ScriptCommand::DelRegKey},
    {L"DelRen", ScriptCommand::DelRen},
};

ScriptCommand LineCommand(const std::wstring& line, std::wstring* firstField = nullptr) {
  std::wstring rest = line, word;
  SplitScriptField(rest, word);
  if (firstField) SplitScriptField(rest, *firstField);
  return MatchScriptWord(word);
}

// Paths as the file system compares them.
std::wstring PathKey(std::wstring path) {
  for (wchar_t& c : path) c = static_cast<wchar_t>(std::towupper(c));
  return path;
}

}  // namespace

void UninstallScript::FoldInEarlier(const StringList& earlier) {
  if (lines_.empty() || earlier.size() < 2) return;
  std::set<std::wstring> restoredEarlier;
  StringList folded{lines_.front()};
  for (size_t i = 1; i < earlier.size(); ++i) {
    std::wstring installed;
    const ScriptCommand command = LineCommand(earlier[i], &installed);
    if (command == ScriptCommand::RmDir) folded.push_back(earlier[i]);
    if (command == ScriptCommand::Move) restoredEarlier.insert(PathKey(installed));
  }
  for (size_t i = 1; i < lines_.size(); ++i) {
    std::wstring installed;
    if (LineCommand(lines_[i], &installed) == ScriptCommand::Move && restoredEarlier.count(PathKey(installed)))
      continue;
    folded.push_back(lines_[i]);
  }
  for (size_t i = 1; i < earlier.size(); ++i)
    if (LineCommand(earlier[i]) != ScriptCommand::RmDir) folded.push_back(earlier[i]);
  lines_ = std::move(folded);
}

bool UninstallScript::Append(const std::wstring& word, std::initializer_list<std::wstring> fields) {
  if (BreaksLine(word)) return false;
  std::wstring line = word;
  for (const std::wstring& field : fields) {
    if (BreaksLine(field)) return false;
    line += L';';
    line += field;
  }
  lines_.push_back(std::move(line));
  return true;
}

void UninstallScript::AppendHeader(const std::wstring& uninstallFolder) {
  lines_.push_back(uninstallFolder);
}

std::string EncodeScript(const StringList& lines) {
  std::string out;
  bool exact = true;
  std::string ansi;
  for (const std::wstring& line : lines) {
    if (!WideToAnsi(line, ansi)) {
      exact = false;
      break;
    }
    out += ansi;
    out += "\r\n";
  }
  // A first line that begins like a byte-order mark would be read in another encoding.
  const bool looksMarked = StartsWith(out, "\xFF\xFE", 2) || StartsWith(out, "\xFE\xFF", 2) ||
                           StartsWith(out, "\xEF\xBB\xBF", 3);
  if (exact && !looksMarked) return out;
  out = "\xEF\xBB\xBF";
  for (const std::wstring& line : lines) {
    out += WideToUtf8(line);
    out += "\r\n";
  }
  return out;
}

StringList DecodeScript(const std::string& bytes) {
  std::wstring text;
  if (StartsWith(bytes, "\xFF\xFE", 2)) {
    AppendUtf16(bytes, 2, false, text);
  } else if (StartsWith(bytes, "\xFE\xFF", 2)) {
    AppendUtf16(bytes, 2, true, text);
  } else if (StartsWith(bytes, "\xEF\xBB\xBF", 3)) {
    text = Utf8ToWide(bytes.substr(3));
  } else {
    text = AnsiToWide(bytes);
  }

  StringList lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c != L'\r' && c != L'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

void SplitScriptField(std::wstring& text, std::wstring& field) {
  const size_t semicolon = text.find(L';');
  if (semicolon == std::wstring::npos) {
    field = std::move(text);
    text.clear();
    return;
  }
  field = text.substr(0, semicolon);
  text.erase(0, semicolon + 1);
}

ScriptCommand MatchScriptWord(const std::wstring& word) {
  for (const WordEntry& entry : kWords)
    if (word.rfind(entry.word, 0) == 0) return entry.command;
  return ScriptCommand::None;
}

int ReplayProgressPercent(int position, int count) {
  // Multiplying first keeps exact halves exact (1 * 100 / 40 is 2.5, 1 / 40 * 100 is not).
  return RoundHalfEven(position * 100.0 / count);
}

bool KeyPathNamesRoot(const std::wstring& keyPath) {
  return keyPath.find_first_not_of(L'\\') == std::wstring::npos;
}

void ReplayScript(const StringList& lines, ReplaySink& sink) {
  StringList dirs;
  const int count = static_cast<int>(lines.size());
  for (int i = 1; i < count; ++i) {
    std::wstring rest = lines[i], word, first, second;
    SplitScriptField(rest, word);
    sink.Progress(i, count);
    switch (MatchScriptWord(word)) {
      case ScriptCommand::RmDir:
        SplitScriptField(rest, first);
        dirs.push_back(first);
        break;
      case ScriptCommand::Move:
        SplitScriptField(rest, first);
        SplitScriptField(rest, second);
        sink.Move(first, second);
        break;
      case ScriptCommand::Delete:
        SplitScriptField(rest, first);
        sink.Delete(first);
        break;
      case ScriptCommand::DelRegKey:
        SplitScriptField(rest, first);
        if (!KeyPathNamesRoot(first)) sink.DeleteRegKey(first);
        break;
      case ScriptCommand::DelRen:
        SplitScriptField(rest, first);
        sink.DelRen(first);
        break;
      case ScriptCommand::None:
        break;
    }
  }
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) sink.RemoveDir(*it);
}
