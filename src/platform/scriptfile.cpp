#include "scriptfile.h"

#include "fileutil.h"

namespace {

const wchar_t kWriteError[] = L"Datei \"%s\" kann nicht geschrieben werden. %s";
// At most this long between making the journal durable while lines come in.
constexpr ULONGLONG kFlushInterval = 1000;

}  // namespace

void SaveUninstallScript(const std::wstring& path, const UninstallScript& script) {
  WriteWholeFileSafe(path, EncodeScript(script.Lines()));
}

StringList LoadUninstallScript(const std::wstring& path) {
  return DecodeScript(ReadWholeFile(path));
}

ScriptJournal::~ScriptJournal() {
  if (file_.valid()) FlushFileBuffers(file_.get());
}

void ScriptJournal::Fail(DWORD error) const { ThrowFileError(kWriteError, path_, error); }

void ScriptJournal::Start(const std::wstring& path, const StringList& lines) {
  file_.reset();
  path_ = FullFileName(path);
  lines_ = lines;
  coding_ = ChooseScriptCoding(lines_);
  WriteWhole();
}

// The whole file anew beside the old one, then in its place: a kill in between leaves either.
void ScriptJournal::WriteWhole() {
  std::wstring tempPath;
  KernelHandle file = CreateFileBeside(path_, tempPath);
  std::string bytes = ScriptPreamble(coding_), line;
  lastLineStart_ = bytes.size();
  for (const std::wstring& text : lines_) {
    lastLineStart_ = bytes.size();
    EncodeScriptLine(text, coding_, line);
    bytes += line;
  }
  // The file it replaces, if it is this journal's own, must be closed to be replaced.
  file_.reset();
  if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get()) || !RenameOpenFile(file.get(), path_)) {
    const DWORD error = GetLastError();
    file.reset();
    DeleteFileW(tempPath.c_str());
    ThrowFileError(L"Datei \"%s\" kann nicht erstellt werden. %s", path_, error);
  }
  file_ = std::move(file);
  size_ = bytes.size();
  canUnwrite_ = !lines_.empty();
  lastFlush_ = GetTickCount64();
}

void ScriptJournal::Write(const std::wstring& line) {
  std::string bytes;
  if (!EncodeScriptLine(line, coding_, bytes)) {
    coding_ = ScriptCoding::Utf8;
    lines_.push_back(line);
    try {
      WriteWhole();
    } catch (...) {
      lines_.pop_back();
      throw;
    }
    return;
  }
  if (!WriteAll(file_.get(), bytes)) {
    const DWORD error = GetLastError();
    // Whatever part of the line reached the file goes again.
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size_);
    if (SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN)) SetEndOfFile(file_.get());
    Fail(error);
  }
  lines_.push_back(line);
  lastLineStart_ = size_;
  size_ += bytes.size();
  canUnwrite_ = true;
  if (GetTickCount64() - lastFlush_ >= kFlushInterval) Flush();
}

void ScriptJournal::Unwrite() {
  if (!canUnwrite_ || !file_.valid()) return;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(lastLineStart_);
  if (!SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN) || !SetEndOfFile(file_.get())) Fail(GetLastError());
  size_ = lastLineStart_;
  lines_.pop_back();
  canUnwrite_ = false;
}

void ScriptJournal::Flush() {
  if (!file_.valid()) return;
  if (!FlushFileBuffers(file_.get())) Fail(GetLastError());
  lastFlush_ = GetTickCount64();
}

void ScriptJournal::Close() {
  if (!file_.valid()) return;
  Flush();
  if (!file_.reset()) Fail(GetLastError());
}
