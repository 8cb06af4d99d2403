#include "lngtool_lib.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <windows.h>
#include <io.h>

#include "syserror.h"
#else
#include <unistd.h>
#endif

#include "langblock.h"

namespace {

using Bytes = std::vector<uint8_t>;

#ifdef _WIN32
using NativePath = std::wstring;
NativePath ToNative(const std::string& utf8) { return Utf8ToWide(utf8); }
#else
using NativePath = std::string;
NativePath ToNative(const std::string& utf8) { return utf8; }
#endif

std::string SystemErrorText(int code) { return std::strerror(code); }

// Reads a whole file. On failure Error says why, with the system's text.
bool ReadWholeFile(const std::string& path, Bytes& data, std::string& error) {
  data.clear();
#ifdef _WIN32
  std::FILE* f = _wfopen(ToNative(path).c_str(), L"rb");
#else
  std::FILE* f = std::fopen(ToNative(path).c_str(), "rb");
#endif
  if (!f) {
    error = path + ": cannot open: " + SystemErrorText(errno);
    return false;
  }
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  const bool failed = std::ferror(f) != 0;
  const int code = errno;
  std::fclose(f);
  if (failed) {
    error = path + ": cannot read: " + SystemErrorText(code);
    return false;
  }
  return true;
}

// Replaces Path's contents by Data without ever leaving it half-written: the bytes go to a new
// file beside it, which is flushed to disk and then renamed over the original. The original's
// permissions (the executable bits on Linux) carry over.
bool ReplaceFileContents(const std::string& path, const Bytes& data, std::string& error) {
#ifdef _WIN32
  const std::wstring target = ToNative(path);
  const std::wstring temp = target + L".lngtool-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  const int fd = _wopen(temp.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  // A symbolic link stays a link: the file it points to is the one replaced.
  std::string target = path;
  if (char* real = realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  const std::string temp = target + ".lngtool-" + std::to_string(getpid()) + ".tmp";
  struct stat st;
  const mode_t mode = (stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  const int fd = open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
#endif
  if (fd < 0) {
    error = path + ": cannot create a temporary file beside it: " + SystemErrorText(errno);
    return false;
  }
  bool ok = true;
  int code = 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    const size_t chunk = std::min<size_t>(data.size() - done, 1 << 20);
#ifdef _WIN32
    const int n = _write(fd, data.data() + done, static_cast<unsigned>(chunk));
#else
    const ssize_t n = write(fd, data.data() + done, chunk);
#endif
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      ok = false;
      code = errno ? errno : EIO;
    } else {
      done += static_cast<size_t>(n);
    }
  }
#ifdef _WIN32
  if (ok && _commit(fd) != 0) { ok = false; code = errno; }
  if (_close(fd) != 0 && ok) { ok = false; code = errno; }
  if (ok && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = path + ": cannot replace the file: " + WideToUtf8(::SystemErrorText(GetLastError()));
    _wremove(temp.c_str());
    return false;
  }
  if (!ok) _wremove(temp.c_str());
#else
  if (ok && fchmod(fd, mode) != 0) { ok = false; code = errno; }
  if (ok && fsync(fd) != 0) { ok = false; code = errno; }
  if (close(fd) != 0 && ok) { ok = false; code = errno; }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    error = path + ": cannot replace the file: " + SystemErrorText(errno);
    std::remove(temp.c_str());
    return false;
  }
  if (!ok) std::remove(temp.c_str());
#endif
  if (!ok) {
    error = path + ": cannot write: " + SystemErrorText(code) + " (file left unchanged)";
    return false;
  }
  return true;
}

// Text of a catalogue file, decoded by its byte-order mark (UTF-8 otherwise; checked by line
// later). Error set for a UTF-16 text of odd size.
bool DecodeCatalogueBytes(const std::string& bytes, std::wstring& text, bool& utf8, std::string& error) {
  const auto b = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  text.clear();
  utf8 = false;
  if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
    const bool little = b(0) == 0xFF;
    if (bytes.size() % 2 != 0) {
      error = "UTF-16 text with an odd number of bytes";
      return false;
    }
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const unsigned lo = little ? b(i) : b(i + 1), hi = little ? b(i + 1) : b(i);
      text.push_back(static_cast<wchar_t>(lo | (hi << 8)));
    }
    return true;
  }
  utf8 = true;
  size_t start = (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) ? 3 : 0;
  text = Utf8ToWide(bytes.substr(start));
  return true;
}

// True when Line's UTF-8 survives a round trip (no byte was replaced by U+FFFD).
bool IsCleanUtf8(const std::wstring& decoded, const std::string& original) {
  return WideToUtf8(decoded) == original;
}

StringList SplitLines(const std::wstring& text) {
  StringList lines;
  size_t p = 0;
  while (p < text.size()) {
    size_t e = p;
    while (e < text.size() && text[e] != L'\r' && text[e] != L'\n') ++e;
    lines.emplace_back(text, p, e - p);
    p = e;
    if (p < text.size() && text[p] == L'\r') ++p;
    if (p < text.size() && text[p] == L'\n') ++p;
  }
  return lines;
}

std::vector<std::string> SplitRawLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t p = 0;
  while (p < bytes.size()) {
    size_t e = p;
    while (e < bytes.size() && bytes[e] != '\r' && bytes[e] != '\n') ++e;
    lines.emplace_back(bytes, p, e - p);
    p = e;
    if (p < bytes.size() && bytes[p] == '\r') ++p;
    if (p < bytes.size() && bytes[p] == '\n') ++p;
  }
  return lines;
}

bool IsBlank(const std::wstring& line) {
  return line.find_first_not_of(L" \t") == std::wstring::npos;
}

int Usage(std::ostream& err, const std::string& message) {
  err << "lngtool: " << message << " (lngtool --help shows the usage)\n";
  return 2;
}

int Fail(std::ostream& err, const std::string& message) {
  err << "lngtool: " << message << "\n";
  return 1;
}

int CmdAppend(const std::string& cataloguePath, const std::string& programPath, std::ostream& out,
              std::ostream& err) {
  Bytes raw;
  std::string error;
  if (!ReadWholeFile(cataloguePath, raw, error)) return Fail(err, error);
  StringList lines;
  if (!ParseCatalogueText(std::string(raw.begin(), raw.end()), lines, error))
    return Fail(err, cataloguePath + ": " + error);

  Bytes program;
  if (!ReadWholeFile(programPath, program, error)) return Fail(err, error);
  size_t imageEnd = program.size();
  const bool replacing = FindLanguageBlock(program.data(), program.size(), imageEnd);
  program.resize(imageEnd);

  Bytes block;
  if (!BuildLanguageBlock(lines, block)) return Fail(err, cataloguePath + ": catalogue too large for a block");
  program.insert(program.end(), block.begin(), block.end());
  if (!ReplaceFileContents(programPath, program, error)) return Fail(err, error);
  out << programPath << ": " << (replacing ? "replaced the language block: " : "appended a language block: ")
      << lines.size() << " lines, " << block.size() << " bytes\n";
  return 0;
}

int CmdDump(const std::string& programPath, std::ostream& out, std::ostream& err) {
  Bytes program;
  std::string error;
  if (!ReadWholeFile(programPath, program, error)) return Fail(err, error);
  size_t offset = 0;
  if (!FindLanguageBlock(program.data(), program.size(), offset))
    return Fail(err, programPath + ": no language block (no trailer \"LngB\" with a fitting length at the end)");
  Bytes payload(program.begin() + static_cast<std::ptrdiff_t>(offset),
                program.end() - static_cast<std::ptrdiff_t>(kLangBlockTrailerSize));
  for (const std::wstring& line : DecodeLanguagePayload(payload, true)) out << WideToUtf8(line) << "\n";
  return 0;
}

int CmdStrip(const std::string& programPath, std::ostream& out, std::ostream& err) {
  Bytes program;
  std::string error;
  if (!ReadWholeFile(programPath, program, error)) return Fail(err, error);
  size_t offset = 0;
  if (!FindLanguageBlock(program.data(), program.size(), offset)) {
    // Like deleting what is already gone: nothing to do is not an error.
    out << programPath << ": no language block, file unchanged\n";
    return 0;
  }
  const size_t removed = program.size() - offset;
  program.resize(offset);
  if (!ReplaceFileContents(programPath, program, error)) return Fail(err, error);
  out << programPath << ": removed the language block (" << removed << " bytes)\n";
  return 0;
}

}  // namespace

bool ParseCatalogueText(const std::string& bytes, StringList& lines, std::string& error) {
  lines.clear();
  std::wstring text;
  bool utf8 = false;
  if (!DecodeCatalogueBytes(bytes, text, utf8, error)) return false;
  const StringList all = SplitLines(text);
  std::vector<std::string> raw;
  if (utf8) {
    const size_t start = (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
    raw = SplitRawLines(bytes.substr(start));
  }
  StringList result;
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const std::wstring& line = all[i];
    if (utf8 && (i >= raw.size() || !IsCleanUtf8(line, raw[i]))) {
      error = where + "not valid UTF-8";
      return false;
    }
    if (line.find(L'\0') != std::wstring::npos) {
      error = where + "holds a zero character (a UTF-16 file needs its byte-order mark)";
      return false;
    }
    if (IsBlank(line)) continue;
    const size_t eq = line.find(L'=');
    if (eq == std::wstring::npos) {
      error = where + "no \"=\" (each line is name=value)";
      return false;
    }
    if (eq == 0) {
      error = where + "empty name before \"=\"";
      return false;
    }
    result.push_back(line);
  }
  lines.swap(result);
  return true;
}

std::string LngToolUsage() {
  return "Usage:\n"
         "  lngtool append <catalogue.txt> <program.exe>\n"
         "      Makes a language block from the catalogue and appends it to the program file,\n"
         "      replacing a block the file already carries. The catalogue is UTF-8 (with or\n"
         "      without byte-order mark) or UTF-16 LE/BE with byte-order mark, one name=value\n"
         "      line each (names like 0038 or 0038h); blank lines are skipped.\n"
         "  lngtool dump <program.exe>\n"
         "      Prints the lines of the program file's block as UTF-8, in stored order.\n"
         "  lngtool strip <program.exe>\n"
         "      Removes the block from the program file (no block: nothing to do).\n"
         "  lngtool --help\n"
         "      Shows this text.\n"
         "The program file is rewritten through a temporary file beside it, never in place.\n"
         "Exit codes: 0 success, 1 failure, 2 wrong usage.\n";
}

int RunLngTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, "no command given");
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "help" || cmd == "/?") {
    out << LngToolUsage();
    return 0;
  }
  if (cmd == "append") {
    if (args.size() != 3) return Usage(err, "append needs <catalogue.txt> <program.exe>");
    return CmdAppend(args[1], args[2], out, err);
  }
  if (cmd == "dump") {
    if (args.size() != 2) return Usage(err, "dump needs <program.exe>");
    return CmdDump(args[1], out, err);
  }
  if (cmd == "strip") {
    if (args.size() != 2) return Usage(err, "strip needs <program.exe>");
    return CmdStrip(args[1], out, err);
  }
  return Usage(err, "unknown command \"" + cmd + "\"");
}
