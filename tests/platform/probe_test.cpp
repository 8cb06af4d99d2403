#include <windows.h>
#include <gtest/gtest.h>

#include "dllsearch.h"
#include "fileutil.h"
#include "pathutil.h"
#include "probe.h"
#include "files.h"
#include "textutil.h"
#include "winhandles.h"

using zv::test::ScratchDir;

namespace {

std::wstring ThisProgramFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return ExtractFilePath(path);
}

// Runs the probe child with exactly this command line and returns the ProgramDir it reported.
std::wstring RunChild(const std::wstring& commandLine, const std::wstring& currentDir,
                      const std::wstring& outFile) {
  DeleteFileW(outFile.c_str());
  SetEnvironmentVariableW(L"ZV_PROBE_OUT", outFile.c_str());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::wstring line = commandLine;
  // A bare program name is searched in the starting process's current folder.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(currentDir.c_str());
  const BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      currentDir.c_str(), &si, &pi);
  const DWORD error = GetLastError();
  SetCurrentDirectoryW(previous);
  if (!started) return L"<not started: " + std::to_wstring(error) + L">";
  const KernelHandle process(pi.hProcess), thread(pi.hThread);
  WaitForSingleObject(process.get(), 30000);
  if (!FileExists(outFile)) return L"<no result>";
  return Utf8ToWide(ReadWholeFile(outFile));
}

}  // namespace

TEST(Probe, FixesGermanSeparators) {
  ProcessNumberSeparators() = NumberSeparators();
  EXPECT_TRUE(ProbeWindows());
  EXPECT_EQ(ProcessNumberSeparators().thousands, L'.');
  EXPECT_EQ(ProcessNumberSeparators().decimal, L',');
  EXPECT_EQ(ProgramDir(), ThisProgramFolder());
}

TEST(Probe, ProgramDirIsTheProgramsFolderWhateverTheCommandLine) {
  ScratchDir scratch(L"probe");
  const std::wstring folder = scratch.path() + L"Kalvex Media\\Zelvora Demo\\UnInstall\\";
  ASSERT_TRUE(CreateDirectoryW((scratch.path() + L"Kalvex Media").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((scratch.path() + L"Kalvex Media\\Zelvora Demo").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring exe = folder + L"uninstall.exe";
  ASSERT_TRUE(CopyFileW((ThisProgramFolder() + L"probe_child.exe").c_str(), exe.c_str(), FALSE));
  const std::wstring out = scratch.path() + L"out.txt";

  const struct {
    const char* name;
    std::wstring commandLine;
  } cases[] = {
      {"quoted full path", L"\"" + exe + L"\""},
      // How Windows starts a registered UninstallString: the bare path, blanks and all.
      {"unquoted full path with blanks", exe},
      {"bare name from the current folder", L"uninstall.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunChild(c.commandLine, folder, out), folder) << c.name;
}

TEST(DllSearch, PlantedDllBesideTheProgramIsNotLoaded) {
  // The fixture works: by the default search the DLL beside the program is found.
  ASSERT_TRUE(UniqueModule(LoadLibraryW(L"zv_planted.dll")));

  SecureDllSearch();
  SecureDllSearch();  // a second call changes nothing
  EXPECT_EQ(LoadLibraryW(L"zv_planted.dll"), nullptr);
  EXPECT_EQ(LoadSystemLibrary(L"zv_planted.dll"), nullptr);
  EXPECT_TRUE(UniqueModule(LoadSystemLibrary(L"version.dll")));
}
