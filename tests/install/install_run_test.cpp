// The installation run driven through a recording window, with data archives made by Info-ZIP zip
// and 7-Zip, into scratch folders, the real registry (32-bit view) and real shell links.
#include <gtest/gtest.h>

#include "errors.h"
#include "install_run.h"
#include "install_test_support.h"
#include "language.h"

namespace {

const std::string kFakeUninstaller = "MZ uninstaller of the test";
const std::string kFakeTexts = "uninstaller texts of the test";
const wchar_t kManualLink[] = L"PDF Handbuch ansehen.lnk";

std::wstring Fixtures() { return ProgramDir() + L"fixtures\\"; }

// The lines of a script file in the ANSI code page with CR LF, as the uninstaller reads them.
std::string AnsiScript(const std::vector<std::wstring>& lines) {
  std::string bytes;
  for (const std::wstring& line : lines) {
    const int n = WideCharToMultiByte(CP_ACP, 0, line.c_str(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string ansi(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, line.c_str(), int(line.size()), &ansi[0], n, nullptr, nullptr);
    bytes += ansi + "\r\n";
  }
  return bytes;
}

std::vector<std::wstring> ScriptLines(const std::wstring& path) {
  std::string bytes = FileBytes(path);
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

void ExpectSameFile(const std::wstring& expected, const std::wstring& actual) {
  ASSERT_TRUE(FileExists(actual)) << WideToUtf8(actual);
  EXPECT_TRUE(FileBytes(expected) == FileBytes(actual)) << WideToUtf8(actual);
}

class InstallRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeWindows();
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    LangTexts().clear();
    InitShortcutNames();
    PutFile(ProgramDir() + L"uninstall.exe", kFakeUninstaller);
    PutFile(ProgramDir() + L"uninstall.enu", kFakeTexts);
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
  // Table rows start afresh.
  void Restart() {
    TearDown();
    SetUp();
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
    EXPECT_FALSE(MachineKeyExists(ProductKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(MachineKeyExists(UninstallKey, KEY_WOW64_32KEY));
    EXPECT_FALSE(PathExists(view->startMenu));
    EXPECT_FALSE(PathExists(DesktopFolder() + L"\\Zelvora Demo.lnk"));
  }

  std::unique_ptr<ScratchDir> scratch;
  std::wstring root, source, destination, menuRoot;
  std::unique_ptr<RecordingView> view;
  int globalPumps = 0;
  std::function<void()> onGlobalPump;
};

TEST_F(InstallRun, CompleteInstallationIntoEmptyDestination) {
  UseArchive(L"full-zip.dat");
  // Both folders without their trailing backslash: the run adds it and writes it back.
  view->source = source.substr(0, source.size() - 1);
  view->destination = destination.substr(0, destination.size() - 1);

  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  EXPECT_EQ(view->resultText, L"Installation erfolgreich fertig gestellt.");
  EXPECT_EQ(view->source, source);
  EXPECT_EQ(view->destination, destination);
  EXPECT_EQ(view->progressLabel, L"Installieren");
  EXPECT_EQ(view->progressTexts,
            (std::vector<std::wstring>{L"Kopiere Dateien ... ", L"Schreibe Registry Schl\u00fcssel ... ", L""}));
  EXPECT_EQ(view->positions, (std::vector<int>{0, 12, 25, 38, 50, 62, 75, 88, 0}));
  EXPECT_TRUE(view->messages.empty());
  EXPECT_TRUE(view->errors.empty());

  // Every file byte for byte, and nothing else: no temporary file left behind.
  const std::wstring payload = Fixtures() + L"full\\";
  for (const wchar_t* file : {L"Zelvora.exe", L"Zelvora-manual.pdf", L"readme.txt", L"data\\level1.bin",
                              L"data\\maps\\deep.txt", L"data\\empty.txt"})
    ExpectSameFile(payload + file, destination + file);
  EXPECT_EQ(Tree(destination),
            (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat", L"UnInstall\\uninstall.enu",
                                       L"UnInstall\\uninstall.exe", L"Zelvora-manual.pdf", L"Zelvora.exe",
                                       L"data\\", L"data\\empty.txt", L"data\\level1.bin", L"data\\maps\\",
                                       L"data\\maps\\deep.txt", L"extras\\", L"readme.txt"}));
  EXPECT_EQ(FileBytes(destination + L"UnInstall\\uninstall.exe"), kFakeUninstaller);
  EXPECT_EQ(FileBytes(destination + L"UnInstall\\uninstall.enu"), kFakeTexts);

  // The product key and the uninstall entry in the 32-bit view, and only there.
  const RegValue version = ReadMachineValue(ProductKey, L"Version", KEY_WOW64_32KEY);
  EXPECT_EQ(version.type, DWORD(REG_BINARY));
  EXPECT_EQ(version.bytes, std::string(8, '\0'));
  const RegValue installPath = ReadMachineValue(ProductKey, L"InstallPath", KEY_WOW64_32KEY);
  EXPECT_EQ(installPath.type, DWORD(REG_SZ));
  EXPECT_EQ(installPath.Text(), destination);
  EXPECT_EQ(ReadMachineValue(UninstallKey, L"DisplayName", KEY_WOW64_32KEY).Text(), L"Zelvora Demo");
  EXPECT_EQ(ReadMachineValue(UninstallKey, L"UninstallString", KEY_WOW64_32KEY).Text(),
            L"\"" + destination + L"UnInstall\\uninstall.exe\"");
  EXPECT_EQ(ReadMachineValue(UninstallKey, L"Publisher", KEY_WOW64_32KEY).Text(), L"\u00a9 2026 Kalvex Media");
  EXPECT_FALSE(MachineKeyExists(ProductKey, KEY_WOW64_64KEY));

  // The start menu and the desktop.
  const std::wstring& m = view->startMenu;
  EXPECT_EQ(Tree(m), (std::vector<std::wstring>{L"PDF Handbuch ansehen.lnk", L"Zelvora Demo Webseite besuchen.url",
                                                 L"Zelvora Demo entfernen.lnk", L"Zelvora Demo kaufen.url",
                                                 L"Zelvora Demo starten.lnk"}));
  EXPECT_EQ(ReadLink(m + L"Zelvora Demo starten.lnk").path, destination + L"Zelvora.exe");
  EXPECT_EQ(ReadLink(m + L"PDF Handbuch ansehen.lnk").path, destination + L"Zelvora-manual.pdf");
  EXPECT_NE(FileBytes(m + L"Zelvora Demo kaufen.url").find("URL=www.kalvex-media.example/retail"), std::string::npos);
  EXPECT_EQ(ReadLink(DesktopFolder() + L"\\Zelvora Demo.lnk").path, destination + L"Zelvora.exe");

  // The whole script, byte for byte: ANSI, CR LF.
  const std::wstring d = destination;
  std::vector<std::wstring> lines = {d + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) lines.push_back(line);
  for (const std::wstring& line :
       {L"Delete;" + d + L"Zelvora.exe", L"Delete;" + d + L"Zelvora-manual.pdf", L"Delete;" + d + L"readme.txt",
        L"rmDir;" + d + L"data\\", L"Delete;" + d + L"data\\level1.bin", L"rmDir;" + d + L"data\\maps\\",
        L"Delete;" + d + L"data\\maps\\deep.txt", L"Delete;" + d + L"data\\empty.txt", L"rmDir;" + d + L"extras\\"})
    lines.push_back(line);
  for (const std::wstring& line : RegistrationLines()) lines.push_back(line);
  for (const std::wstring& line : MenuLines(true, true)) lines.push_back(line);
  lines.push_back(L"Delete;" + DesktopFolder() + L"\\Zelvora Demo.lnk");
  lines.push_back(L"DelRegKey;\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\");
  const std::string expected = AnsiScript(lines);
  ASSERT_NE(expected.find('\xFC'), std::string::npos) << "the start menu folder's u-umlaut in code page 1252";
  EXPECT_EQ(FileBytes(ScriptPath()), expected);
}

TEST_F(InstallRun, ArchiveMadeBySevenZip) {
  UseArchive(L"full-7z.dat");
  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  EXPECT_TRUE(view->errors.empty());
  const std::wstring payload = Fixtures() + L"full\\";
  for (const wchar_t* file : {L"Zelvora.exe", L"Zelvora-manual.pdf", L"readme.txt", L"data\\level1.bin",
                              L"data\\maps\\deep.txt", L"data\\empty.txt"})
    ExpectSameFile(payload + file, destination + file);
  EXPECT_TRUE(PathExists(destination + L"extras\\"));
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  for (const wchar_t* line : {L"Delete;Zelvora.exe", L"Delete;data\\empty.txt", L"rmDir;data\\maps\\", L"rmDir;extras\\"}) {
    std::wstring word = line;
    const size_t semi = word.find(L';');
    const std::wstring full = word.substr(0, semi + 1) + destination + word.substr(semi + 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), full), 1) << WideToUtf8(full);
  }
}

enum class Menu { Missing, Existing, None };

// Which shortcuts follow the choices and the manual.
TEST_F(InstallRun, ShortcutsFollowChoicesAndManual) {
  const struct {
    const wchar_t* archive;
    bool desktop;
    Menu menu;
    bool manualLink;
  } cases[] = {
      {L"full-zip.dat", false, Menu::Existing, true},
      {L"nomanual.dat", true, Menu::Missing, false},
      {L"nomanual.dat", true, Menu::None, false},
      {L"nomanual.dat", false, Menu::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.archive) + " desktop " + std::to_string(c.desktop) + " menu " + std::to_string(int(c.menu)));
    Restart();
    UseArchive(c.archive);
    view->desktop = c.desktop;
    if (c.menu == Menu::Existing) {
      CreateDirectoryW((menuRoot + L"Kalvex Media\\").c_str(), nullptr);
      CreateDirectoryW(view->startMenu.c_str(), nullptr);
      PutFile(view->startMenu + L"Zelvora Demo kaufen.url", "old");
    }
    if (c.menu == Menu::None) view->startMenu.clear();

    RunInstallation(*view);

    EXPECT_TRUE(view->Succeeded());
    std::vector<std::wstring> lines = ScriptLines(ScriptPath());
    const auto from = std::find(lines.begin(), lines.end(), L"DelRegKey;" + std::wstring(UninstallKey));
    ASSERT_NE(from, lines.end());
    std::vector<std::wstring> expected;
    if (c.menu != Menu::None) expected = MenuLines(c.menu == Menu::Missing, c.manualLink);
    if (c.desktop) expected.push_back(L"Delete;" + DesktopFolder() + L"\\Zelvora Demo.lnk");
    expected.push_back(L"DelRegKey;\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\");
    EXPECT_EQ(std::vector<std::wstring>(from + 1, lines.end()), expected);
    EXPECT_EQ(PathExists(DesktopFolder() + L"\\Zelvora Demo.lnk"), c.desktop);
    if (c.menu != Menu::None) {
      EXPECT_EQ(PathExists(view->startMenu + kManualLink), c.manualLink);
      EXPECT_NE(FileBytes(view->startMenu + L"Zelvora Demo kaufen.url").find("URL="), std::string::npos);
    }
    // Nothing lands in the current folder when there is no start-menu folder.
    EXPECT_FALSE(PathExists(L"Zelvora Demo kaufen.url"));
  }
}

// A file already at its place goes into the backup folder first, unless an earlier backup is
// there: that one is kept, and the file is overwritten.
TEST_F(InstallRun, ExistingFilesAreBackedUpOnce) {
  const struct {
    const char* present;  // at dest\data\level1.bin
    const char* backup;   // at dest\UnInstall\data\level1.bin before the run, or null
    const char* backupAfter;
  } cases[] = {
      {"level of the user", nullptr, "level of the user"},
      {"level of the first installation", "level from before the first installation",
       "level from before the first installation"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present);
    Restart();
    UseArchive(L"full-zip.dat");
    ASSERT_TRUE(ForceDirectories(destination + L"data\\"));
    ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
    PutFile(destination + L"data\\level1.bin", c.present);
    PutFile(destination + L"Zelvora.exe", "old game");
    if (c.backup) {
      ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\data\\"));
      PutFile(destination + L"UnInstall\\data\\level1.bin", c.backup);
    }

    RunInstallation(*view);

    EXPECT_TRUE(view->Succeeded());
    ExpectSameFile(Fixtures() + L"full\\data\\level1.bin", destination + L"data\\level1.bin");
    ExpectSameFile(Fixtures() + L"full\\Zelvora.exe", destination + L"Zelvora.exe");
    EXPECT_EQ(FileBytes(destination + L"UnInstall\\data\\level1.bin"), c.backupAfter);
    EXPECT_EQ(FileBytes(destination + L"UnInstall\\Zelvora.exe"), "old game");
    const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
    const std::wstring d = destination;
    const std::vector<std::wstring> head(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(head, (std::vector<std::wstring>{
                        d + L"UnInstall\\",
                        L"Move;" + d + L"Zelvora.exe;" + d + L"UnInstall\\Zelvora.exe",
                        L"Delete;" + d + L"Zelvora-manual.pdf", L"Delete;" + d + L"readme.txt",
                        L"Move;" + d + L"data\\level1.bin;" + d + L"UnInstall\\data\\level1.bin",
                        L"rmDir;" + d + L"data\\maps\\", L"Delete;" + d + L"data\\maps\\deep.txt",
                        L"Delete;" + d + L"data\\empty.txt", L"rmDir;" + d + L"extras\\"}))
        << "the existing data folder and the backup folders are not logged";
  }
}

// A second installation into the same folder takes the first one's script along while the
// product is registered there, so one uninstall takes both back; otherwise the script is new.
TEST_F(InstallRun, SecondInstallationTakesTheStillInstalledFirstAlong) {
  const struct {
    const char* name;
    const wchar_t* installPath;  // registered between the runs; null: key gone (uninstalled)
    bool folded;
  } cases[] = {
      {"registered here", L"", true},
      {"registered here in other case", L"upper", true},
      {"registered elsewhere", L"C:\\Anderswo\\", false},
      {"no longer registered", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    UseArchive(L"full-zip.dat");
    RunInstallation(*view);
    ASSERT_TRUE(view->Succeeded());
    const std::vector<std::wstring> first = ScriptLines(ScriptPath());
    std::vector<std::wstring> firstFolders, firstCommands;
    for (size_t i = 1; i < first.size(); ++i)
      (first[i].rfind(L"rmDir;", 0) == 0 ? firstFolders : firstCommands).push_back(first[i]);

    if (!c.installPath) {
      DeleteRegEntry(ProductKey, L"", true);
    } else if (std::wstring(c.installPath) == L"upper") {
      std::wstring upper = destination;
      CharUpperW(&upper[0]);
      WriteRegString(ProductKey, L"InstallPath", upper);
    } else if (*c.installPath) {
      WriteRegString(ProductKey, L"InstallPath", c.installPath);
    }
    NewView();
    RunInstallation(*view);
    ASSERT_TRUE(view->Succeeded());

    const std::vector<std::wstring> second = ScriptLines(ScriptPath());
    const std::vector<std::wstring> head(second.begin() + 1, second.begin() + 1 + firstFolders.size());
    const std::vector<std::wstring> tail(second.end() - firstCommands.size(), second.end());
    EXPECT_EQ(head == firstFolders && tail == firstCommands, c.folded);
    // This run's own record: every product file was there and went into its backup slot.
    EXPECT_NE(std::find(second.begin(), second.end(),
                        L"Move;" + destination + L"readme.txt;" + destination + L"UnInstall\\readme.txt"),
              second.end());
    // Unfolded, nothing of the first record is left: all its folders were there already.
    if (!c.folded) {
      for (const std::wstring& folder : firstFolders)
        EXPECT_EQ(std::find(second.begin(), second.end(), folder), second.end()) << WideToUtf8(folder);
    }
  }
}

// A folder the run has just made holds only what the run put there; a name that comes twice in
// the archive still finds its first copy in place and moves it to the backup folder.
TEST_F(InstallRun, NameTwiceInANewFolderIsBackedUpLikeAnyPresentFile) {
  UseArchive(L"twice.dat");
  RunInstallation(*view);
  EXPECT_TRUE(view->Succeeded());
  EXPECT_EQ(FileBytes(destination + L"new\\same.txt"), "second copy\r\n");
  EXPECT_EQ(FileBytes(destination + L"UnInstall\\new\\same.txt"), "first copy\r\n");
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  const std::wstring d = destination;
  const std::vector<std::wstring> entries(lines.begin() + 5, lines.begin() + 8);
  EXPECT_EQ(entries, (std::vector<std::wstring>{L"rmDir;" + d + L"new\\", L"Delete;" + d + L"new\\same.txt",
                                                L"Move;" + d + L"new\\same.txt;" + d + L"UnInstall\\new\\same.txt"}));
}

TEST_F(InstallRun, EmptyArchiveStillRegistersTheProduct) {
  UseArchive(L"empty.dat");
  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  EXPECT_EQ(view->positions, std::vector<int>{0});
  EXPECT_EQ(Tree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat",
                                                          L"UnInstall\\uninstall.enu", L"UnInstall\\uninstall.exe"}));
  std::vector<std::wstring> expected = {destination + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) expected.push_back(line);
  for (const std::wstring& line : RegistrationLines()) expected.push_back(line);
  for (const std::wstring& line : MenuLines(true, false)) expected.push_back(line);
  expected.push_back(L"Delete;" + DesktopFolder() + L"\\Zelvora Demo.lnk");
  expected.push_back(L"DelRegKey;\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(ScriptLines(ScriptPath()), expected);
  EXPECT_TRUE(MachineKeyExists(ProductKey, KEY_WOW64_32KEY));
}

// Without a readable archive nothing is changed: no folder, no script (an earlier installation's
// script stays as it was), no registry value, no link.
TEST_F(InstallRun, MissingOrUnreadableArchiveChangesNothing) {
  const struct {
    const wchar_t* archive;  // null: no archive in the source folder
    bool earlierInstallation;
  } cases[] = {
      {nullptr, false}, {nullptr, true}, {L"notzip.dat", false}, {L"notzip.dat", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.archive ? "not an archive" : "missing") + (c.earlierInstallation ? ", earlier" : ""));
    Restart();
    if (c.archive) UseArchive(c.archive);
    if (c.earlierInstallation) {
      ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
      PutFile(ScriptPath(), "earlier script\r\n");
    }
    const std::vector<std::wstring> before = Tree(root);

    RunInstallation(*view);

    EXPECT_TRUE(view->Failed());
    if (c.archive) {
      EXPECT_TRUE(view->messages.empty());
      ASSERT_EQ(view->errors.size(), 1u);
      EXPECT_NE(view->errors[0].find(source + L"ZelvoraDemo.dat"), std::wstring::npos);
    } else {
      EXPECT_EQ(view->messages, std::vector<std::wstring>{L"Datendatei nicht gefunden!"});
      EXPECT_TRUE(view->errors.empty());
    }
    EXPECT_EQ(Tree(root), before);
    if (c.earlierInstallation) {
      EXPECT_EQ(FileBytes(ScriptPath()), "earlier script\r\n");
    }
    EXPECT_TRUE(view->positions.empty());
    ExpectNotRegistered();
  }
}

TEST_F(InstallRun, WrongPasswordStopsAtTheFirstEntry) {
  UseArchive(L"wrongpw.dat");
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_NE(view->errors[0].find(L"Zelvora.exe"), std::wstring::npos);
  EXPECT_EQ(Tree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat"}));
  std::vector<std::wstring> expected = {destination + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) expected.push_back(line);
  expected.push_back(L"Delete;" + destination + L"Zelvora.exe");
  EXPECT_EQ(ScriptLines(ScriptPath()), expected);
  EXPECT_TRUE(view->positions.empty());
  ExpectNotRegistered();
}

// The third of four entries is damaged: the first two are in place, the damaged one is neither
// half written nor has it destroyed the file that was there, the fourth is not touched.
TEST_F(InstallRun, DamagedEntryInTheMiddle) {
  const struct {
    const char* present;  // at dest\bad.bin before the run, or null
    const char* backup;   // at dest\UnInstall\bad.bin before the run, or null
    const char* targetAfter;
    const char* backupAfter;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr},
      {"the user's file", nullptr, nullptr, "the user's file"},
      {"first installation", "the user's file", "first installation", "the user's file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present ? c.present : "none");
    Restart();
    UseArchive(L"corrupt.dat");
    ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
    if (c.present) PutFile(destination + L"bad.bin", c.present);
    if (c.backup) PutFile(destination + L"UnInstall\\bad.bin", c.backup);

    RunInstallation(*view);

    EXPECT_TRUE(view->Failed());
    ASSERT_EQ(view->errors.size(), 1u);
    EXPECT_NE(view->errors[0].find(L"bad.bin"), std::wstring::npos);
    ExpectSameFile(Fixtures() + L"corrupt\\a1.txt", destination + L"a1.txt");
    ExpectSameFile(Fixtures() + L"corrupt\\a2.bin", destination + L"a2.bin");
    EXPECT_FALSE(PathExists(destination + L"a4.txt"));
    if (c.targetAfter)
      EXPECT_EQ(FileBytes(destination + L"bad.bin"), c.targetAfter);
    else
      EXPECT_FALSE(PathExists(destination + L"bad.bin"));
    if (c.backupAfter) {
      EXPECT_EQ(FileBytes(destination + L"UnInstall\\bad.bin"), c.backupAfter);
    }

    std::vector<std::wstring> files = {L"UnInstall\\", L"UnInstall\\uninstall.dat", L"a1.txt", L"a2.bin"};
    if (c.backupAfter) files.push_back(L"UnInstall\\bad.bin");
    if (c.targetAfter) files.push_back(L"bad.bin");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(Tree(destination), files) << "no partial or temporary file";

    const std::wstring d = destination;
    const std::wstring badLine =
        c.present ? L"Move;" + d + L"bad.bin;" + d + L"UnInstall\\bad.bin" : L"Delete;" + d + L"bad.bin";
    EXPECT_EQ(ScriptLines(ScriptPath()), (std::vector<std::wstring>{d + L"UnInstall\\", L"Delete;" + d + L"a1.txt",
                                                                     L"Delete;" + d + L"a2.bin", badLine}));
    EXPECT_EQ(view->positions, (std::vector<int>{0, 25}));
    ExpectNotRegistered();
  }
}

// "sub/../../evil.txt" between two good entries: refused before anything is done for it.
TEST_F(InstallRun, ClimbingEntryIsRefusedBeforeAnythingHappens) {
  UseArchive(L"zipslip.dat");
  destination = root + L"Ziel\\";
  view->destination = destination;

  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_NE(view->errors[0].find(L"sub\\..\\..\\evil.txt"), std::wstring::npos);
  EXPECT_EQ(Tree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat", L"good.txt"}));
  EXPECT_FALSE(PathExists(root + L"evil.txt"));
  EXPECT_EQ(ScriptLines(ScriptPath()),
            (std::vector<std::wstring>{destination + L"UnInstall\\", L"rmDir;" + destination,
                                       L"rmDir;" + destination + L"UnInstall\\", L"Delete;" + destination + L"good.txt"}));
  ExpectNotRegistered();
}

// A path the script cannot hold stops the run before the change it would record; the error goes
// on to the program's error display after the script is saved and the failure shown.
TEST_F(InstallRun, PathTheScriptCannotHoldStopsTheRun) {
  UseArchive(L"semicolon.dat");
  try {
    RunInstallation(*view);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(e.message().find(destination + L"semi;colon.txt"), std::wstring::npos);
  }
  EXPECT_TRUE(view->Failed());
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(Tree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat", L"ok.txt"}));
  std::vector<std::wstring> expected = {destination + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) expected.push_back(line);
  expected.push_back(L"Delete;" + destination + L"ok.txt");
  EXPECT_EQ(ScriptLines(ScriptPath()), expected);
  ExpectNotRegistered();
}

TEST_F(InstallRun, DestinationTheScriptCannotHoldIsNotCreated) {
  UseArchive(L"nomanual.dat");
  destination = root + L"Ziel;Ordner\\";
  view->destination = destination;
  EXPECT_THROW(RunInstallation(*view), AppError);
  EXPECT_TRUE(view->Failed());
  EXPECT_FALSE(PathExists(destination));
  ExpectNotRegistered();
}

// A script that cannot be saved leaves the installation unrecorded: the run fails and the
// error names the file, also when another error is already on its way.
TEST_F(InstallRun, ScriptThatCannotBeSavedFailsTheRun) {
  for (const wchar_t* archive : {L"nomanual.dat", L"semicolon.dat"}) {
    SCOPED_TRACE(WideToUtf8(archive));
    Restart();
    UseArchive(archive);
    // A folder where the script should go.
    ASSERT_TRUE(ForceDirectories(ScriptPath() + L"\\"));
    const bool otherError = std::wstring(archive) == L"semicolon.dat";

    std::wstring escaped;
    try {
      RunInstallation(*view);
    } catch (const AppError& e) {
      escaped = e.message();
    }
    EXPECT_TRUE(view->Failed());
    const std::wstring saveError = otherError ? (view->errors.empty() ? L"" : view->errors[0]) : escaped;
    EXPECT_NE(saveError.find(L"Datei \"" + ScriptPath() + L"\" kann nicht erstellt werden."), std::wstring::npos)
        << WideToUtf8(saveError);
    if (otherError) {
      EXPECT_NE(escaped.find(L"semi;colon.txt"), std::wstring::npos);
    }
  }
}

TEST_F(InstallRun, UninstallerFilesBesideSetup) {
  const struct {
    bool exe, enu, success;
  } cases[] = {{false, true, false}, {true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.exe) + std::to_string(c.enu));
    Restart();
    UseArchive(L"nomanual.dat");
    if (!c.exe) DeleteFileW((ProgramDir() + L"uninstall.exe").c_str());
    if (!c.enu) DeleteFileW((ProgramDir() + L"uninstall.enu").c_str());

    RunInstallation(*view);

    EXPECT_EQ(view->Succeeded(), c.success);
    EXPECT_EQ(view->Failed(), !c.success);
    EXPECT_EQ(PathExists(destination + L"UnInstall\\uninstall.exe"), c.exe);
    EXPECT_EQ(PathExists(destination + L"UnInstall\\uninstall.enu"), c.enu);
    ExpectSameFile(Fixtures() + L"full\\readme.txt", destination + L"readme.txt");
    const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
    if (!c.exe) {
      EXPECT_EQ(lines.back(), L"Delete;" + destination + L"readme.txt");
      ExpectNotRegistered();
    }
  }
}

// Cancel confirmed while the run works: after entry K it stops there; during the registration it
// skips the shortcuts and the product key.
TEST_F(InstallRun, CancelStopsAtTheNextCheck) {
  // Entries 0 to 2 done, then cancel: pump 1 is the run's first, pump K + 2 follows entry K.
  UseArchive(L"full-zip.dat");
  view->onPump = [](RecordingView& v, int pumps) {
    if (pumps == 2 + 2) v.cancel = true;
  };
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  EXPECT_EQ(view->positions, (std::vector<int>{0, 12, 25}));
  EXPECT_EQ(Tree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat",
                                                          L"Zelvora-manual.pdf", L"Zelvora.exe", L"readme.txt"}));
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  EXPECT_EQ(lines.back(), L"Delete;" + destination + L"readme.txt");
  ExpectNotRegistered();

  Restart();
  UseArchive(L"nomanual.dat");
  // The registration's own pump comes after its values are written.
  onGlobalPump = [this] { view->cancel = true; };
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  EXPECT_TRUE(MachineKeyExists(UninstallKey, KEY_WOW64_32KEY));
  EXPECT_FALSE(MachineKeyExists(ProductKey, KEY_WOW64_32KEY));
  EXPECT_FALSE(PathExists(view->startMenu));
  std::vector<std::wstring> lines2 = ScriptLines(ScriptPath());
  EXPECT_EQ(std::vector<std::wstring>(lines2.end() - 2, lines2.end()), RegistrationLines());
}

TEST_F(InstallRun, DestinationOutsideTheAnsiCodePage) {
  UseArchive(L"nomanual.dat");
  destination = root + L"Zielordner \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\";
  view->destination = destination;

  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  ExpectSameFile(Fixtures() + L"full\\Zelvora.exe", destination + L"Zelvora.exe");
  EXPECT_EQ(FileBytes(ScriptPath()).substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], destination + L"UnInstall\\");
  EXPECT_EQ(lines[3], L"Delete;" + destination + L"Zelvora.exe");
  EXPECT_EQ(ReadMachineValue(ProductKey, L"InstallPath", KEY_WOW64_32KEY).Text(), destination);
  EXPECT_EQ(ReadMachineValue(UninstallKey, L"UninstallString", KEY_WOW64_32KEY).Text(),
            L"\"" + destination + L"UnInstall\\uninstall.exe\"");
}

TEST(EntryProgress, HalvesGoToTheEvenNeighbour) {
  const struct {
    int index, count, percent;
  } cases[] = {{0, 8, 0}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {7, 8, 88}, {1, 40, 2}, {3, 40, 8}, {1, 3, 33}, {2, 3, 67},
                 // 23 / 40 is a little below 0.575 in floating point: the quotient comes first.
                 {23, 40, 57}};
  for (const auto& c : cases)
    EXPECT_EQ(EntryProgressPercent(c.index, c.count), c.percent) << c.index << "/" << c.count;
}

}  // namespace
