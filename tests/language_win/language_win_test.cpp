// Windows (run under Wine): language blocks written by the Windows build of lngtool and by the
// writer are read back by LoadLanguageBlock through real program files, also while the file
// is open elsewhere and while it runs; and the version text of the running program.
//
// The program carries assets/version/setup_version.rc. It has its own main: started with
// "--self-read" or "--hold <event>" it acts as the running program under test.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "langblock.h"
#include "language.h"
#include "textutil.h"
#include "version_text.h"
#include "winhandles.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

const StringList kCatalogue = {L"0010=B", L"0010=A", L"0038=Confirm", L"0005=&Next",
                               L"0012h=Gr\u00fc\u00dfe\\\\zweite Zeile"};
const StringList kSorted = {L"0005=&Next", L"0010=A", L"0010=B", L"0012h=Gr\u00fc\u00dfe\\\\zweite Zeile",
                            L"0038=Confirm"};

Bytes ReadAll(const fs::path& p) {
  const std::string bytes = zv::test::ReadFileBytes(p);
  return Bytes(bytes.begin(), bytes.end());
}

void WriteAll(const fs::path& p, const Bytes& data) {
  zv::test::WriteFileBytes(p, std::string(data.begin(), data.end()));
}

std::wstring Quote(const std::wstring& s) { return L"\"" + s + L"\""; }

// Starts CommandLine, collects its standard output, waits; returns the exit code or -1.
int RunProcess(const std::wstring& commandLine, std::string* output = nullptr) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  KernelHandle readEnd, writeEnd;
  if (!CreatePipe(readEnd.put(), writeEnd.put(), &sa, 0)) return -1;
  SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd.get();
  si.hStdError = writeEnd.get();
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = commandLine;
  const BOOL started = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &si, &pi);
  writeEnd.reset();  // else the read below never sees the end
  if (!started) return -1;
  const KernelHandle process(pi.hProcess), thread(pi.hThread);
  std::string out;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(readEnd.get(), buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
  WaitForSingleObject(process.get(), 60000);
  DWORD code = DWORD(-1);
  GetExitCodeProcess(process.get(), &code);
  if (output) *output = out;
  return int(code);
}

fs::path LngToolExe() {
  // build/win64/tests/language_win/<this>.exe -> build/win64/tools/lngtool/lngtool.exe
  return fs::path(RunningProgramPath()).parent_path().parent_path().parent_path() / L"tools" / L"lngtool" /
         L"lngtool.exe";
}

// Its name holds a blank and letters outside ASCII, as a user's folder may.
class TempFolder : public zv::test::ScratchDir {
 public:
  TempFolder() : ScratchDir(L"lang Gr\u00f6\u00dfe") {}
};

// A copy of this test program: a real PE file with a version resource.
fs::path CopyOfSelf(const TempFolder& dir, const std::wstring& name) {
  const fs::path copy = dir / name;
  EXPECT_TRUE(CopyFileW(RunningProgramPath().c_str(), copy.c_str(), FALSE));
  return copy;
}

void AppendBlock(const fs::path& file, const StringList& lines) {
  Bytes data = ReadAll(file);
  Bytes block;
  ASSERT_TRUE(BuildLanguageBlock(lines, block));
  data.insert(data.end(), block.begin(), block.end());
  WriteAll(file, data);
}

}  // namespace

TEST(VersionText, FileVersionOfTheRunningProgram) {
  EXPECT_EQ(GetFileVersionText(L"0409"), L"1.2.2.55");
  EXPECT_EQ(GetFileVersionText(L"0407"), L"");
  EXPECT_EQ(GetFileVersionText(L""), L"");
  EXPECT_EQ(GetFileVersionText(L"zz"), L"");
}

TEST(VersionText, OtherFiles) {
  EXPECT_EQ(GetFileVersionTextOf(LngToolExe().wstring(), L"0409"), L"");  // no version resource
  EXPECT_EQ(GetFileVersionTextOf(L"C:\\does\\not\\exist.exe", L"0409"), L"");
  EXPECT_EQ(GetFileVersionTextOf(L"", L"0409"), L"");
  // An appended language block does not disturb the version resource.
  TempFolder dir;
  const fs::path copy = CopyOfSelf(dir, L"Setup.exe");
  AppendBlock(copy, kCatalogue);
  EXPECT_EQ(GetFileVersionTextOf(copy.wstring(), L"0409"), L"1.2.2.55");
}

TEST(VersionText, VersionDllIsNotImported) {
  // The DLL safety rule: version.dll is loaded from System32 at run time, never imported.
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  ASSERT_NE(dir.VirtualAddress, 0u);
  int count = 0;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    const std::string name = reinterpret_cast<const char*>(base + d->Name);
    EXPECT_NE(_stricmp(name.c_str(), "version.dll"), 0);
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(LanguageBlockWin, WindowsToolAppendsDumpsAndStrips) {
  const fs::path tool = LngToolExe();
  ASSERT_TRUE(fs::exists(tool)) << tool.string();
  TempFolder dir;
  const fs::path program = CopyOfSelf(dir, L"Setup Kopie.exe");
  const Bytes original = ReadAll(program);

  // Catalogue in UTF-8 with mark, then one in UTF-16 LE.
  std::string utf8 = "\xEF\xBB\xBF";
  for (const auto& l : kCatalogue) utf8 += WideToUtf8(l) + "\r\n";
  WriteAll(dir / L"de.txt", Bytes(utf8.begin(), utf8.end()));
  std::string out;
  ASSERT_EQ(RunProcess(Quote(tool) + L" append " + Quote((dir / L"de.txt").wstring()) + L" " +
                       Quote(program.wstring()), &out), 0) << out;

  StringList lines = {L"before"};
  ASSERT_TRUE(LoadLanguageBlock(program.wstring(), lines, true, true));
  EXPECT_EQ(lines, kSorted);
  lines.clear();
  ASSERT_TRUE(LoadLanguageBlock(program.wstring(), lines, true, false));
  EXPECT_EQ(lines, kCatalogue);

  ASSERT_EQ(RunProcess(Quote(tool) + L" dump " + Quote(program.wstring()), &out), 0) << out;
  std::string expected;
  for (const auto& l : kCatalogue) expected += WideToUtf8(l) + "\n";
  EXPECT_EQ(out, expected);

  Bytes utf16 = {0xFF, 0xFE};
  for (wchar_t c : std::wstring(L"0005=&Weiter\r\n0038=Best\u00e4tigen")) {
    utf16.push_back(uint8_t(c & 0xFF));
    utf16.push_back(uint8_t(c >> 8));
  }
  WriteAll(dir / L"de16.txt", utf16);
  ASSERT_EQ(RunProcess(Quote(tool) + L" append " + Quote((dir / L"de16.txt").wstring()) + L" " +
                       Quote(program.wstring()), &out), 0) << out;
  ASSERT_TRUE(LoadLanguageBlock(program.wstring(), lines, true, true));
  EXPECT_EQ(lines, (StringList{L"0005=&Weiter", L"0038=Best\u00e4tigen"}));

  ASSERT_EQ(RunProcess(Quote(tool) + L" strip " + Quote(program.wstring()), &out), 0) << out;
  EXPECT_EQ(ReadAll(program), original);
  lines = {L"kept"};
  EXPECT_FALSE(LoadLanguageBlock(program.wstring(), lines, true, true));
  EXPECT_EQ(lines, StringList{L"kept"});
  EXPECT_EQ(RunProcess(Quote(tool) + L" dump " + Quote(program.wstring()), &out), 1);
  EXPECT_NE(out.find("no language block"), std::string::npos) << out;

  WriteAll(dir / L"bad.txt", Bytes{'a', '=', 'b', '\n', 'x', '\n'});
  EXPECT_EQ(RunProcess(Quote(tool) + L" append " + Quote((dir / L"bad.txt").wstring()) + L" " +
                       Quote(program.wstring()), &out), 1);
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  EXPECT_EQ(ReadAll(program), original);
}

TEST(LanguageBlockWin, ReadsAFileThatIsOpenForWriting) {
  TempFolder dir;
  const fs::path program = CopyOfSelf(dir, L"Setup.exe");
  AppendBlock(program, kCatalogue);
  // Another handle holds the file with write access and shares read and write.
  const KernelHandle h(CreateFileW(program.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(h);
  StringList lines;
  EXPECT_TRUE(LoadLanguageBlock(program.wstring(), lines, true, true));
  EXPECT_EQ(lines, kSorted);
}

TEST(LanguageBlockWin, RunningProgramReadsItsOwnFile) {
  TempFolder dir;
  const fs::path program = CopyOfSelf(dir, L"Setup.exe");
  AppendBlock(program, kCatalogue);
  // The copy, started, loads its own running file into the catalogue and reports by its
  // exit code: 100 + the number of lines, with the expected texts.
  std::string out;
  EXPECT_EQ(RunProcess(Quote(program.wstring()) + L" --self-read", &out), 100 + int(kCatalogue.size())) << out;
}

TEST(LanguageBlockWin, ReadsTheFileOfARunningProgram) {
  TempFolder dir;
  const fs::path program = CopyOfSelf(dir, L"Running.exe");
  AppendBlock(program, kCatalogue);
  const std::wstring eventName = L"zv-language-hold-" + std::to_wstring(GetCurrentProcessId());
  const KernelHandle release(CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  ASSERT_TRUE(release);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::wstring cmd = Quote(program.wstring()) + L" --hold " + eventName;
  ASSERT_TRUE(CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                             &pi));
  const KernelHandle process(pi.hProcess), thread(pi.hThread);
  // Wait until it runs (its image is mapped), then read its file.
  WaitForInputIdle(pi.hProcess, 2000);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 500), DWORD(WAIT_TIMEOUT));
  StringList lines;
  EXPECT_TRUE(LoadLanguageBlock(program.wstring(), lines, true, true));
  EXPECT_EQ(lines, kSorted);
  SetEvent(release.get());
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), DWORD(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
}

TEST(LanguageBlockWin, OwnFileWithoutBlockLeavesCatalogue) {
  // The test program itself carries no block: false, and the list stays as it was.
  StringList lines = {L"0005=&Weiter"};
  EXPECT_FALSE(LoadLanguageBlock(RunningProgramPath(), lines, true, true));
  EXPECT_EQ(lines, StringList{L"0005=&Weiter"});
}

namespace {

// Child mode of RunningProgramReadsItsOwnFile: what each program does at start-up.
int SelfRead() {
  LangTexts().clear();
  GetLangText(5, L"&Weiter");  // a lookup before the block is read stores its default
  if (!LoadLanguageBlock(RunningProgramPath(), LangTexts(), true, true)) return 1;
  if (GetLangText(10, L"x") != L"A") return 2;
  if (GetLangText(5, L"&Weiter") != L"&Next") return 3;
  if (GetLangHint(12, L"") != L"Gr\u00fc\u00dfe\n\rzweite Zeile") return 4;
  if (GetFileVersionText(L"0409") != L"1.2.2.55") return 5;
  if (LangTexts() != kSorted) return 6;
  return 100 + int(LangTexts().size());
}

int Hold(const wchar_t* eventName) {
  const KernelHandle h(OpenEventW(SYNCHRONIZE, FALSE, eventName));
  if (!h) return 1;
  const DWORD r = WaitForSingleObject(h.get(), 30000);
  return r == WAIT_OBJECT_0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  int wargc = 0;
  LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
  if (wargv && wargc >= 2 && std::wstring(wargv[1]) == L"--self-read") return SelfRead();
  if (wargv && wargc >= 3 && std::wstring(wargv[1]) == L"--hold") return Hold(wargv[2]);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
