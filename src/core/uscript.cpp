#include "uscript.h"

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

bool LooksMarked(const std::string& bytes) {
  return StartsWith(bytes, "\xFF\xFE", 2) || StartsWith(bytes, "\xFE\xFF", 2) || StartsWith(bytes, "\xEF\xBB\xBF", 3);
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

}  // namespace

bool UninstallScript::Append(const std::wstring& word, std::initializer_list<std::wstring> fields) {
  if (BreaksLine(word)) return false;
  std::wstring line = word;
  for (const std::wstring& field : fields) {
    if (BreaksLine(field)) return false;
    line += L';';
    line += field;
  }
  if (writer_) writer_->Write(line);
  lines_.push_back(std::move(line));
  return true;
}

void UninstallScript::AppendHeader(const std::wstring& uninstallFolder) {
  lines_.push_back(uninstallFolder);
}

void UninstallScript::ContinueFrom(StringList earlier) { lines_ = std::move(earlier); }

void UninstallScript::RetractLast() {
  if (lines_.empty()) return;
  if (writer_) writer_->Unwrite();
  lines_.pop_back();
}

ScriptCoding ChooseScriptCoding(const StringList& lines) {
  std::string ansi;
  for (const std::wstring& line : lines)
    if (!WideToAnsi(line, ansi)) return ScriptCoding::Utf8;
  if (!lines.empty()) {
    WideToAnsi(lines.front(), ansi);
    if (LooksMarked(ansi)) return ScriptCoding::Utf8;
  }
  return ScriptCoding::Ansi;
}

std::string ScriptPreamble(ScriptCoding coding) {
  return coding == ScriptCoding::Utf8 ? std::string("\xEF\xBB\xBF") : std::string();
}

bool EncodeScriptLine(const std::wstring& line, ScriptCoding coding, std::string& out) {
  bool exact = true;
  if (coding == ScriptCoding::Utf8)
    out = WideToUtf8(line);
  else
    exact = WideToAnsi(line, out);
  out += "\r\n";
  return exact;
}

std::string EncodeScript(const StringList& lines) {
  const ScriptCoding coding = ChooseScriptCoding(lines);
  std::string out = ScriptPreamble(coding), line;
  for (const std::wstring& text : lines) {
    EncodeScriptLine(text, coding, line);
    out += line;
  }
  return out;
}

namespace {

// Splits Text from From at CR LF, CR or LF (a line end at the very end adds no line) and decodes
// each line on its own: no copy of the whole text is held beside the lines, which for a script of
// 100,000 lines would be a tenth of the uninstaller's memory.
template <class Text, class Decode>
StringList SplitLines(const Text& text, size_t from, Decode decode) {
  StringList lines;
  size_t start = from;
  for (size_t i = from; i < text.size(); ++i) {
    const auto c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(decode(text.substr(start, i - start)));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(decode(text.substr(start)));
  return lines;
}

}  // namespace

StringList DecodeScript(const std::string& bytes) {
  // No code page maps another byte to CR or LF, and no UTF-8 sequence holds one: the bytes can be
  // split before they are decoded.
  if (StartsWith(bytes, "\xEF\xBB\xBF", 3))
    return SplitLines(bytes, 3, [](const std::string& line) { return Utf8ToWide(line); });
  if (!StartsWith(bytes, "\xFF\xFE", 2) && !StartsWith(bytes, "\xFE\xFF", 2))
    return SplitLines(bytes, 0, [](const std::string& line) { return AnsiToWide(line); });
  std::wstring text;
  AppendUtf16(bytes, 2, bytes[0] == '\xFE', text);
  return SplitLines(text, 0, [](std::wstring line) { return line; });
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

ScriptLine ParseScriptLine(const std::wstring& line) {
  ScriptLine parsed;
  std::wstring rest = line, word;
  SplitScriptField(rest, word);
  parsed.command = MatchScriptWord(word);
  SplitScriptField(rest, parsed.first);
  SplitScriptField(rest, parsed.second);
  return parsed;
}

int ReplayProgressPercent(int position, int count) {
  // Multiplying first keeps exact halves exact (1 * 100 / 40 is 2.5, 1 / 40 * 100 is not).
  return RoundHalfEven(position * 100.0 / count);
}

bool KeyPathNamesRoot(const std::wstring& keyPath) {
  return keyPath.find_first_not_of(L'\\') == std::wstring::npos;
}

namespace {

StepResult RunFileLine(const ScriptLine& line, ReplaySink& sink) {
  switch (line.command) {
    case ScriptCommand::Move:
      return sink.Move(line.first, line.second);
    case ScriptCommand::Delete:
      return sink.Delete(line.first);
    case ScriptCommand::DelRen:
      return sink.DelRen(line.first);
    default:
      return StepResult::Ok();
  }
}

// Collects each problem line once.
class ProblemList {
 public:
  explicit ProblemList(std::vector<ReplayProblem>& out) : out_(out) {}
  void Add(const std::wstring& line, const std::wstring& reason) {
    if (seen_.insert(line).second) out_.push_back({line, reason});
  }

 private:
  std::vector<ReplayProblem>& out_;
  std::set<std::wstring> seen_;
};

}  // namespace

ReplayReport ReplayScript(const StringList& lines, ReplaySink& sink) {
  ReplayReport report;
  ProblemList passedOver(report.passedOver);
  std::vector<size_t> dirLines, keyLines, retry;
  const int count = static_cast<int>(lines.size());
  auto note = [&](size_t i, const StepResult& result, std::vector<size_t>* failures) {
    if (result.step == ReplayStep::PassedOver) passedOver.Add(lines[i], result.reason);
    if (result.step == ReplayStep::Failed && failures) failures->push_back(i);
  };
  for (int i = 1; i < count; ++i) {
    sink.Progress(i, count);
    const ScriptLine line = ParseScriptLine(lines[i]);
    if (line.command == ScriptCommand::RmDir)
      dirLines.push_back(i);
    else if (line.command == ScriptCommand::DelRegKey && !KeyPathNamesRoot(line.first))
      keyLines.push_back(i);
    else
      note(i, RunFileLine(line, sink), &retry);
  }

  // Another program may have let go of a file in the meantime.
  ProblemList failed(report.failed);
  for (size_t i : retry) {
    const StepResult result = RunFileLine(ParseScriptLine(lines[i]), sink);
    if (result.step == ReplayStep::Failed) failed.Add(lines[i], result.reason);
    note(i, result, nullptr);
  }
  if (report.failed.empty()) {
    for (size_t i : keyLines) {
      const StepResult result = sink.DeleteRegKey(ParseScriptLine(lines[i]).first);
      if (result.step == ReplayStep::Failed) failed.Add(lines[i], result.reason);
      note(i, result, nullptr);
    }
  }
  for (auto it = dirLines.rbegin(); it != dirLines.rend(); ++it) {
    const std::wstring dir = ParseScriptLine(lines[*it]).first;
    const StepResult result = sink.RemoveDir(dir);
    note(*it, result, nullptr);
    if (result.step != ReplayStep::PassedOver) report.folders.push_back(dir);
  }
  return report;
}
