// The installation run's fixture: a recording window on scratch folders (a source folder, a
// destination below "Program Files", a start menu of the test's own), the product's keys and
// links cleared around each test, and the uninstaller's replay of the script the run left.
#pragma once
#include <gtest/gtest.h>

#include <map>

#include "errors.h"
#include "install_run.h"
#include "install_test_support.h"
#include "language.h"
#include "replay_scope.h"
#include "scriptfile.h"
#include "self_removal.h"
#include "uReplaySink.h"


inline const std::string kFakeUninstaller = "MZ uninstaller of the test";
inline const std::string kFakeTexts = "uninstaller texts of the test";
inline const wchar_t kManualLink[] = L"PDF Handbuch ansehen.lnk";

inline std::wstring Fixtures() { return ProgramDir() + L"fixtures\\"; }

// The lines of a script file in the ANSI code page with CR LF, as the uninstaller reads them.
inline std::string AnsiScript(const std::vector<std::wstring>& lines) {
  std::string bytes;
  for (const std::wstring& line : lines) {
    const int n = WideCharToMultiByte(CP_ACP, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, line.c_str(), int(line.size()), &ansi[0], n, nullptr, nullptr);
    bytes += ansi + "\r\n";
  }
  return bytes;
}

inline std::vector<std::wstring> ScriptLines(const std::wstring& path) {
  std::string bytes = ReadFileBytes(path);
  std::wstring text;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = Utf8ToWide(bytes.substr(3));
  } else {
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    text.resize(n);
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), &text[0], n);
  }
  std::vector<std::wstring> lines;
  size_t start = 0, end;
  while ((end = text.find(L"\r\n", start)) != std::wstring::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "the last line ends with CR LF";
  return lines;
}

inline void ExpectSameFile(const std::wstring& expected, const std::wstring& actual) {
  ASSERT_TRUE(zv::test::FileExists(actual)) << WideToUtf8(actual);
  EXPECT_TRUE(ReadFileBytes(expected) == ReadFileBytes(actual)) << WideToUtf8(actual);
}

class InstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeWindows();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    LangTexts().clear();
    InitShortcutNames();
    WriteFileBytes(ProgramDir() + L"uninstall.exe", kFakeUninstaller);
    WriteFileBytes(ProgramDir() + L"uninstall.enu", kFakeTexts);
    ClearProductTraces();
    SetMessagePump([this] {
      ++globalPumps;
      if (onGlobalPump) onGlobalPump();
    });
    scratch = std::make_unique<ScratchDir>(
        Utf8ToWide(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 40));
    root = scratch->path();
    source = root + L"Quelle\\";
    CreateDirectoryW(source.c_str(), nullptr);
    // Blanks, as below "Program Files".
    destination = root + L"Program Files\\Kalvex Media\\Zelvora Demo\\";
    // A character of the ANSI code page outside ASCII.
    menuRoot = root + L"Startmen\u00fc\\";
    CreateDirectoryW(menuRoot.c_str(), nullptr);
    NewView();
  }
  // A fresh window for a run, on this test's folders.
  void NewView() {
    view = std::make_unique<RecordingView>();
    view->source = source;
    view->destination = destination;
    view->startMenu = menuRoot + L"Kalvex Media\\Zelvora Demo\\";
  }
  void TearDown() override {
    view.reset();
    ClearProductTraces();
    SetMessagePump(nullptr);
    scratch.reset();
    CoUninitialize();
  }
  static void ClearProductTraces() {
    DeleteRegEntry(ProductKey, L"", true);
    DeleteRegEntry(UninstallKey, L"", true);
    DeleteFileW((DesktopFolder() + L"\\Zelvora Demo.lnk").c_str());
  }

  void UseArchive(const wchar_t* fixture) {
    ASSERT_TRUE(CopyFileW((Fixtures() + fixture).c_str(), (source + DataArchiveName).c_str(), FALSE))
        << WideToUtf8(fixture);
  }
  std::wstring ScriptPath() const { return destination + L"UnInstall\\uninstall.dat"; }

  // The lines of a complete installation from RenDel on.
  std::vector<std::wstring> RegistrationLines() const {
    return {L"RenDel;" + ProgramDir() + L"uninstall.exe", L"DelRegKey;" + std::wstring(UninstallKey)};
  }
  std::vector<std::wstring> MenuLines(bool menuCreated, bool manual) const {
    const std::wstring& m = view->startMenu;
    std::vector<std::wstring> lines;
    if (menuCreated) lines = {L"rmDir;" + menuRoot + L"Kalvex Media\\", L"rmDir;" + m};
    lines.push_back(L"Delete;" + m + L"\\Zelvora Demo starten.lnk");
    lines.push_back(L"Delete;" + m + L"\\Zelvora Demo entfernen.lnk");
    lines.push_back(L"Delete;" + m + L"Zelvora Demo Webseite besuchen.url");
    lines.push_back(L"Delete;" + m + L"Zelvora Demo kaufen.url");
    if (manual) lines.push_back(L"Delete;" + m + L"\\" + kManualLink);
    return lines;
  }
  std::vector<std::wstring> DestinationCreatedLines() const {
    return {L"rmDir;" + root + L"Program Files\\", L"rmDir;" + root + L"Program Files\\Kalvex Media\\",
            L"rmDir;" + destination, L"rmDir;" + destination + L"UnInstall\\"};
  }

  void ExpectNotRegistered() {
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(PathExists(view->startMenu));
    EXPECT_FALSE(PathExists(DesktopFolder() + L"\\Zelvora Demo.lnk"));
  }

  // What the uninstaller does with the script the run left on disk, and what the restart after it
  // does: the uninstaller's program goes with the folders that then are empty.
  ReplayReport UndoWithTheScript() {
    const std::wstring folder = destination + L"UnInstall\\";
    ReplayScope scope;
    scope.menuFolder = view->startMenu;
    scope.menuRoot = menuRoot;
    scope.desktopLinks = {DesktopFolder() + L"\\Zelvora Demo.lnk"};
    scope.keys = {ProductKey, UninstallKey};
    // Without a script the run has not changed anything yet.
    const std::wstring script = folder + L"uninstall.dat";
    const StringList lines = FileExists(script) ? LoadUninstallScript(script) : StringList();
    if (!lines.empty()) scope.destination = DestinationOfHeader(lines.front(), folder);
    FileReplaySink sink(folder, ModulePath(), scope, nullptr);
    const ReplayReport report = ReplayScript(lines, sink);
    if (report.Complete()) {
      DeleteFileW((folder + L"uninstall.exe").c_str());
      RemoveUninstallerTraces(folder, ModulePath(), lines, report.folders, VendorKey);
    }
    return report;
  }
  // Undoes with the script and expects everything below the scratch folder as Before, the
  // product's keys and links gone.
  void ExpectUndoneTo(const TreeSnapshot& before) {
    const ReplayReport report = UndoWithTheScript();
    EXPECT_TRUE(report.Complete()) << (report.failed.empty() ? "" : WideToUtf8(report.failed[0].line));
    EXPECT_TRUE(report.passedOver.empty()) << (report.passedOver.empty() ? "" : WideToUtf8(report.passedOver[0].line));
    EXPECT_EQ(SnapshotTree(root), before);
    ExpectNotRegistered();
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, VendorKey, KEY_WOW64_32KEY));
  }

  std::unique_ptr<ScratchDir> scratch;
  std::wstring root, source, destination, menuRoot;
  std::unique_ptr<RecordingView> view;
  int globalPumps = 0;
  std::function<void()> onGlobalPump;
};
