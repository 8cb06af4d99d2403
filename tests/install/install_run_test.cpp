// The installation run driven through a recording window, with data archives made by Info-ZIP zip
// and 7-Zip, into scratch folders, the real registry (32-bit view) and real shell links.
#include <gtest/gtest.h>

#include <ostream>

#include "errors.h"
#include "install_run_fixture.h"
#include "pathutil.h"

namespace {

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
  EXPECT_EQ(ListTree(destination),
            (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat", L"UnInstall\\uninstall.enu",
                                       L"UnInstall\\uninstall.exe", L"Zelvora-manual.pdf", L"Zelvora.exe",
                                       L"data\\", L"data\\empty.txt", L"data\\level1.bin", L"data\\maps\\",
                                       L"data\\maps\\deep.txt", L"extras\\", L"readme.txt"}));
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\uninstall.exe"), kFakeUninstaller);
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\uninstall.enu"), kFakeTexts);

  // The product key and the uninstall entry in the 32-bit view, and only there.
  const auto version = ReadRegValue(HKEY_LOCAL_MACHINE, ProductKey, L"Version", KEY_WOW64_32KEY);
  ASSERT_TRUE(version);
  EXPECT_EQ(version->type, DWORD(REG_BINARY));
  EXPECT_EQ(version->raw, std::vector<BYTE>(8, 0));
  const auto installPath = ReadRegValue(HKEY_LOCAL_MACHINE, ProductKey, L"InstallPath", KEY_WOW64_32KEY);
  ASSERT_TRUE(installPath);
  EXPECT_EQ(installPath->type, DWORD(REG_SZ));
  EXPECT_EQ(installPath->text, destination);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"DisplayName", KEY_WOW64_32KEY), L"Zelvora Demo");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"UninstallString", KEY_WOW64_32KEY),
            L"\"" + destination + L"UnInstall\\uninstall.exe\"");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"Publisher", KEY_WOW64_32KEY), L"\u00a9 2026 Kalvex Media");
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey, KEY_WOW64_64KEY));

  // The start menu and the desktop.
  const std::wstring& m = view->startMenu;
  EXPECT_EQ(ListTree(m), (std::vector<std::wstring>{L"PDF Handbuch ansehen.lnk", L"Zelvora Demo Webseite besuchen.url",
                                                 L"Zelvora Demo entfernen.lnk", L"Zelvora Demo kaufen.url",
                                                 L"Zelvora Demo starten.lnk"}));
  EXPECT_EQ(ReadLink(m + L"Zelvora Demo starten.lnk").path, destination + L"Zelvora.exe");
  EXPECT_EQ(ReadLink(m + L"PDF Handbuch ansehen.lnk").path, destination + L"Zelvora-manual.pdf");
  EXPECT_NE(ReadFileBytes(m + L"Zelvora Demo kaufen.url").find("URL=www.kalvex-media.example/retail"), std::string::npos);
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
  EXPECT_EQ(ReadFileBytes(ScriptPath()), expected);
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
struct ShortcutCase {
  const wchar_t* archive;
  bool desktop;
  Menu menu;
  bool manualLink;
};
void PrintTo(const ShortcutCase& c, std::ostream* out) {
  static const char* const menus[] = {"missing", "existing", "none"};
  *out << WideToUtf8(c.archive) << ", desktop " << c.desktop << ", menu " << menus[int(c.menu)];
}

class Shortcuts : public InstallRun, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(Shortcuts, FollowChoicesAndManual) {
  const ShortcutCase& c = GetParam();
  UseArchive(c.archive);
  view->desktop = c.desktop;
  if (c.menu == Menu::Existing) {
    CreateDirectoryW((menuRoot + L"Kalvex Media\\").c_str(), nullptr);
    CreateDirectoryW(view->startMenu.c_str(), nullptr);
    WriteFileBytes(view->startMenu + L"Zelvora Demo kaufen.url", "old");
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
    EXPECT_NE(ReadFileBytes(view->startMenu + L"Zelvora Demo kaufen.url").find("URL="), std::string::npos);
  }
  // Nothing lands in the current folder when there is no start-menu folder.
  EXPECT_FALSE(PathExists(L"Zelvora Demo kaufen.url"));
}

INSTANTIATE_TEST_SUITE_P(Choices, Shortcuts,
                         ::testing::Values(ShortcutCase{L"full-zip.dat", false, Menu::Existing, true},
                                           ShortcutCase{L"nomanual.dat", true, Menu::Missing, false},
                                           ShortcutCase{L"nomanual.dat", true, Menu::None, false},
                                           ShortcutCase{L"nomanual.dat", false, Menu::None, false}));

// A file already at its place goes into the backup folder first, under its own name.
TEST_F(InstallRun, ExistingFilesAreBackedUpFirst) {
  UseArchive(L"full-zip.dat");
  ASSERT_TRUE(ForceDirectories(destination + L"data\\"));
  WriteFileBytes(destination + L"data\\level1.bin", "level of the user");
  // Another letter case than the archive's: the name comes back as the user wrote it.
  WriteFileBytes(destination + L"ZELVORA.EXE", "old game");

  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  ExpectSameFile(Fixtures() + L"full\\data\\level1.bin", destination + L"data\\level1.bin");
  ExpectSameFile(Fixtures() + L"full\\Zelvora.exe", destination + L"Zelvora.exe");
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\data\\level1.bin"), "level of the user");
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\ZELVORA.EXE"), "old game");
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  const std::wstring d = destination;
  ASSERT_GE(lines.size(), 11u);
  const std::vector<std::wstring> head(lines.begin(), lines.begin() + 11);
  EXPECT_EQ(head, (std::vector<std::wstring>{
                      d + L"UnInstall\\", L"rmDir;" + d + L"UnInstall\\",
                      L"Move;" + d + L"ZELVORA.EXE;" + d + L"UnInstall\\ZELVORA.EXE",
                      L"Delete;" + d + L"Zelvora-manual.pdf", L"Delete;" + d + L"readme.txt",
                      L"Move;" + d + L"data\\level1.bin;" + d + L"UnInstall\\data\\level1.bin",
                      L"rmDir;" + d + L"data\\maps\\", L"Delete;" + d + L"data\\maps\\deep.txt",
                      L"Delete;" + d + L"data\\empty.txt", L"rmDir;" + d + L"extras\\",
                      L"RenDel;" + ProgramDir() + L"uninstall.exe"}))
      << "the existing data folder and the backup folders are not logged";
  const std::vector<std::wstring> names = ListTree(destination);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::wstring& name) { return _wcsicmp(name.c_str(), L"Zelvora.exe") == 0; }),
            1)
      << "one file, one name";
}

// A second installation into the same folder goes on from the first one's script while the
// product is registered there, so one uninstall takes both back: the first script's lines stay as
// they are, and this run adds none for the files that script already undoes. Otherwise the script
// is new, and the files found in place are backed up like any others.
struct SecondCase {
  const char* name;
  const wchar_t* installPath;  // registered between the runs; null: key gone (uninstalled)
  bool continued;
};
void PrintTo(const SecondCase& c, std::ostream* out) { *out << c.name; }

const SecondCase kSeconds[] = {
    {"registered here", L"", true},
    {"registered here in other case", L"upper", true},
    {"registered elsewhere", L"C:\\Anderswo\\", false},
    {"no longer registered", nullptr, false},
};

class SecondInstallation : public InstallRun, public ::testing::WithParamInterface<SecondCase> {};

TEST_P(SecondInstallation, GoesOnFromTheStillInstalledFirst) {
  const SecondCase& c = GetParam();
  UseArchive(L"full-zip.dat");
  RunInstallation(*view);
  ASSERT_TRUE(view->Succeeded());
  const std::vector<std::wstring> first = ScriptLines(ScriptPath());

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
  EXPECT_EQ(second.size() > first.size() && std::equal(first.begin(), first.end(), second.begin()), c.continued);
  const std::wstring readmeMove = L"Move;" + destination + L"readme.txt;" + destination + L"UnInstall\\readme.txt";
  EXPECT_EQ(std::count(second.begin(), second.end(), readmeMove), c.continued ? 0 : 1);
  EXPECT_EQ(PathExists(destination + L"UnInstall\\readme.txt"), !c.continued);
}

INSTANTIATE_TEST_SUITE_P(Registrations, SecondInstallation, ::testing::ValuesIn(kSeconds));

// A name the archive holds twice, also in another letter case: the second copy replaces the
// first as the run's own file, without a second backup; a file of the user's at that name is
// backed up once and comes back under its own name.
struct TwiceCase {
  const wchar_t* archive;
  const wchar_t* usersFile;  // below the destination, or null
  const wchar_t* installed;  // the name the file has afterwards
  const char* bytes;
};
void PrintTo(const TwiceCase& c, std::ostream* out) {
  *out << WideToUtf8(c.archive) << (c.usersFile ? " over the user's file" : "");
}

const TwiceCase kTwice[] = {
    {L"twice.dat", nullptr, L"new\\same.txt", "second copy\r\n"},
    {L"twice.dat", L"new\\same.txt", L"new\\same.txt", "second copy\r\n"},
    {L"case.dat", nullptr, L"readme.txt", "lower case copy\r\n"},
    {L"case.dat", L"README.TXT", L"readme.txt", "lower case copy\r\n"},
};

class NameTwice : public InstallRun, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(NameTwice, ReplacesTheRunsOwnCopy) {
  const TwiceCase& c = GetParam();
  UseArchive(c.archive);
  if (c.usersFile) {
    ASSERT_TRUE(ForceDirectories(ExtractFilePath(destination + c.usersFile)));
    WriteFileBytes(destination + c.usersFile, "the user's");
  }
  const TreeSnapshot before = SnapshotTree(root);

  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  const TreeSnapshot installed = SnapshotTree(destination);
  const auto file = installed.find(c.installed);
  ASSERT_NE(file, installed.end()) << WideToUtf8(c.installed);
  EXPECT_EQ(file->first, c.installed) << "the name it has afterwards";
  EXPECT_EQ(file->second, TreeEntry::File(c.bytes));
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  const auto undo = [&](const std::wstring& word) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(word, 0) == 0; });
  };
  EXPECT_EQ(undo(L"Move;"), c.usersFile ? 1 : 0);
  EXPECT_EQ(undo(L"Delete;" + destination), c.usersFile ? 0 : 1);
  ExpectUndoneTo(before);
}

INSTANTIATE_TEST_SUITE_P(Archives, NameTwice, ::testing::ValuesIn(kTwice));

TEST_F(InstallRun, EmptyArchiveStillRegistersTheProduct) {
  UseArchive(L"empty.dat");
  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  EXPECT_EQ(view->positions, std::vector<int>{0});
  EXPECT_EQ(ListTree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat",
                                                          L"UnInstall\\uninstall.enu", L"UnInstall\\uninstall.exe"}));
  std::vector<std::wstring> expected = {destination + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) expected.push_back(line);
  for (const std::wstring& line : RegistrationLines()) expected.push_back(line);
  for (const std::wstring& line : MenuLines(true, false)) expected.push_back(line);
  expected.push_back(L"Delete;" + DesktopFolder() + L"\\Zelvora Demo.lnk");
  expected.push_back(L"DelRegKey;\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(ScriptLines(ScriptPath()), expected);
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey, KEY_WOW64_32KEY));
}

// Without a readable archive nothing is changed: no folder, no script (an earlier installation's
// script stays as it was), no registry value, no link.
struct UnusableCase {
  const wchar_t* archive;  // null: no archive in the source folder
  bool earlierInstallation;
};
void PrintTo(const UnusableCase& c, std::ostream* out) {
  *out << (c.archive ? "not an archive" : "missing") << (c.earlierInstallation ? ", earlier" : "");
}

const UnusableCase kUnusable[] = {
    {nullptr, false}, {nullptr, true}, {L"notzip.dat", false}, {L"notzip.dat", true}
};

class UnusableArchive : public InstallRun, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableArchive, ChangesNothing) {
  const UnusableCase& c = GetParam();
  if (c.archive) UseArchive(c.archive);
  if (c.earlierInstallation) {
    ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
    WriteFileBytes(ScriptPath(), "earlier script\r\n");
  }
  const std::vector<std::wstring> before = ListTree(root);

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
  EXPECT_EQ(ListTree(root), before);
  if (c.earlierInstallation) {
    EXPECT_EQ(ReadFileBytes(ScriptPath()), "earlier script\r\n");
  }
  EXPECT_TRUE(view->positions.empty());
  ExpectNotRegistered();
}

INSTANTIATE_TEST_SUITE_P(Archives, UnusableArchive, ::testing::ValuesIn(kUnusable));

TEST_F(InstallRun, WrongPasswordStopsAtTheFirstEntry) {
  UseArchive(L"wrongpw.dat");
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_NE(view->errors[0].find(L"Zelvora.exe"), std::wstring::npos);
  // The uninstaller is in place before the first entry, to take back what was done.
  EXPECT_NE(view->errors[0].find(destination + L"UnInstall\\uninstall.exe"), std::wstring::npos);
  EXPECT_EQ(ListTree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat",
                                                          L"UnInstall\\uninstall.enu", L"UnInstall\\uninstall.exe"}));
  std::vector<std::wstring> expected = {destination + L"UnInstall\\"};
  for (const std::wstring& line : DestinationCreatedLines()) expected.push_back(line);
  expected.push_back(L"Delete;" + destination + L"Zelvora.exe");
  EXPECT_EQ(ScriptLines(ScriptPath()), expected);
  EXPECT_TRUE(view->positions.empty());
  ExpectNotRegistered();
}

// The third of four entries is damaged: the first two are in place, the damaged one is neither
// half written nor has it destroyed the file that was there, the fourth is not touched; the
// script then takes the installation back to the folder as it was.
struct DamagedCase {
  const char* present;  // at dest\bad.bin before the run, or null
  const char* backup;   // at dest\UnInstall\bad.bin before the run, or null
  const wchar_t* said;  // what the error says of the file that was there
  bool lastLineIsA2;
};
void PrintTo(const DamagedCase& c, std::ostream* out) { *out << (c.present ? c.present : "none"); }

const DamagedCase kDamaged[] = {
    {nullptr, nullptr, nullptr, false},
    // Moved to its backup, then back in place when the entry failed.
    {"the user's file", nullptr, L"ist wieder an ihrem Platz", true},
    // Its backup slot is taken: the run stops before the file is touched.
    {"first installation", "the user's file", L"liegt schon eine Datei", true},
};

class DamagedEntry : public InstallRun, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedEntry, InTheMiddle) {
  const DamagedCase& c = GetParam();
  UseArchive(L"corrupt.dat");
  ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
  if (c.present) WriteFileBytes(destination + L"bad.bin", c.present);
  if (c.backup) WriteFileBytes(destination + L"UnInstall\\bad.bin", c.backup);
  const TreeSnapshot before = SnapshotTree(root);

  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_NE(view->errors[0].find(L"bad.bin"), std::wstring::npos);
  if (c.said) {
    EXPECT_NE(view->errors[0].find(c.said), std::wstring::npos) << WideToUtf8(view->errors[0]);
  }
  ExpectSameFile(Fixtures() + L"corrupt\\a1.txt", destination + L"a1.txt");
  ExpectSameFile(Fixtures() + L"corrupt\\a2.bin", destination + L"a2.bin");
  EXPECT_FALSE(PathExists(destination + L"a4.txt"));
  if (c.present)
    EXPECT_EQ(ReadFileBytes(destination + L"bad.bin"), c.present);
  else
    EXPECT_FALSE(PathExists(destination + L"bad.bin")) << "no partial file";
  EXPECT_EQ(ReadFileIfThere(destination + L"UnInstall\\bad.bin"),
            c.backup ? std::optional<std::string>(c.backup) : std::nullopt);
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  EXPECT_EQ(lines.back(), c.lastLineIsA2 ? L"Delete;" + destination + L"a2.bin" : L"Delete;" + destination + L"bad.bin");
  EXPECT_EQ(view->positions, (std::vector<int>{0, 25}));
  ExpectNotRegistered();
  ExpectUndoneTo(before);
}

INSTANTIATE_TEST_SUITE_P(ThereBefore, DamagedEntry, ::testing::ValuesIn(kDamaged));

// Names the run must not install, each after a good entry: the archive is refused before anything
// is created or recorded, and the error names the entry.
struct RefusedCase {
  const wchar_t* archive;
  const wchar_t* named;
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << WideToUtf8(c.archive); }

const RefusedCase kRefused[] = {
    {L"zipslip.dat", L"sub\\..\\..\\evil.txt"},
    {L"semicolon.dat", L"semi;colon.txt"},
    {L"refused-uninstall.dat", L"UnInstall"},
    {L"refused-inner.dat", L"UnInstall\\uninstall.dat"},
    {L"refused-trailing-dot.dat", L"x.txt....."},
    {L"refused-trailing-blank.dat", L"x.txt    "},
    {L"refused-short-name.dat", L"READ~1.TXT"},
    // Fine in itself, but its backup path would be too long for the file functions.
    {L"full-zip.dat", L"Zelvora-manual.pdf"},
};

class RefusedName : public InstallRun, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedName, ChangesNothing) {
  const RefusedCase& c = GetParam();
  UseArchive(c.archive);
  if (std::wstring(c.archive) == L"full-zip.dat") {
    destination = root + std::wstring(MAX_PATH - root.size() - 28, L'z') + L"\\";
    view->destination = destination;
  }
  const TreeSnapshot before = SnapshotTree(root);

  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_NE(view->errors[0].find(L"\"" + std::wstring(c.named) + L"\""), std::wstring::npos)
      << WideToUtf8(view->errors[0]);
  EXPECT_EQ(SnapshotTree(root), before);
  EXPECT_FALSE(PathExists(root + L"evil.txt"));
  ExpectNotRegistered();
}

INSTANTIATE_TEST_SUITE_P(Archives, RefusedName, ::testing::ValuesIn(kRefused));



TEST_F(InstallRun, DestinationTheScriptCannotHoldIsNotCreated) {
  UseArchive(L"nomanual.dat");
  destination = root + L"Ziel;Ordner\\";
  view->destination = destination;
  EXPECT_THROW(RunInstallation(*view), AppError);
  EXPECT_TRUE(view->Failed());
  EXPECT_FALSE(PathExists(destination));
  ExpectNotRegistered();
}

// A script that cannot be written leaves the installation unrecorded: the run changes nothing
// and fails, and the error names the file.
TEST_F(InstallRun, ScriptThatCannotBeWrittenStopsTheRun) {
  UseArchive(L"nomanual.dat");
  // A folder where the script should go.
  ASSERT_TRUE(ForceDirectories(ScriptPath() + L"\\"));
  try {
    RunInstallation(*view);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_NE(e.message().find(L"Datei \"" + ScriptPath() + L"\" kann nicht erstellt werden."), std::wstring::npos)
        << WideToUtf8(e.message());
  }
  EXPECT_TRUE(view->Failed());
  EXPECT_EQ(ListTree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat\\"}));
  ExpectNotRegistered();
}

// Without the uninstaller beside Setup nothing is installed that nobody could take back; without
// its texts the installation goes on.
struct BesideCase {
  bool exe, enu, success;
};
void PrintTo(const BesideCase& c, std::ostream* out) {
  *out << "uninstall.exe " << (c.exe ? "there" : "missing") << ", uninstall.enu " << (c.enu ? "there" : "missing");
}

const BesideCase kBeside[] = {
    {false, true, false}, {true, false, true}
};

class UninstallerBesideSetup : public InstallRun, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(UninstallerBesideSetup, DecidesTheRun) {
  const BesideCase& c = GetParam();
  UseArchive(L"nomanual.dat");
  if (!c.exe) DeleteFileW((ProgramDir() + L"uninstall.exe").c_str());
  if (!c.enu) DeleteFileW((ProgramDir() + L"uninstall.enu").c_str());

  RunInstallation(*view);

  EXPECT_EQ(view->Succeeded(), c.success);
  EXPECT_EQ(view->Failed(), !c.success);
  if (!c.exe) {
    ASSERT_EQ(view->errors.size(), 1u);
    EXPECT_NE(view->errors[0].find(ProgramDir() + L"uninstall.exe"), std::wstring::npos);
    EXPECT_FALSE(PathExists(destination));
    ExpectNotRegistered();
    return;
  }
  EXPECT_TRUE(PathExists(destination + L"UnInstall\\uninstall.exe"));
  EXPECT_FALSE(PathExists(destination + L"UnInstall\\uninstall.enu"));
  ExpectSameFile(Fixtures() + L"full\\readme.txt", destination + L"readme.txt");
}

INSTANTIATE_TEST_SUITE_P(Files, UninstallerBesideSetup, ::testing::ValuesIn(kBeside));

// Cancel confirmed while the run works: after entry K it stops there; during the registration it
// skips the shortcuts and the product key.
TEST_F(InstallRun, CancelStopsAfterTheEntry) {
  // Entries 0 to 2 done, then cancel: pump 1 is the run's first, pump K + 2 follows entry K.
  UseArchive(L"full-zip.dat");
  view->onPump = [](RecordingView& v, int pumps) {
    if (pumps == 2 + 2) v.cancel = true;
  };
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  EXPECT_EQ(view->positions, (std::vector<int>{0, 12, 25}));
  EXPECT_EQ(ListTree(destination), (std::vector<std::wstring>{L"UnInstall\\", L"UnInstall\\uninstall.dat",
                                                          L"UnInstall\\uninstall.enu", L"UnInstall\\uninstall.exe",
                                                          L"Zelvora-manual.pdf", L"Zelvora.exe", L"readme.txt"}));
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  EXPECT_EQ(lines.back(), L"Delete;" + destination + L"readme.txt");
  ExpectNotRegistered();
}

TEST_F(InstallRun, CancelInTheRegistrationSkipsShortcutsAndProductKey) {
  UseArchive(L"nomanual.dat");
  // The registration's own pump comes after its values are written.
  onGlobalPump = [this] { view->cancel = true; };
  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey, KEY_WOW64_32KEY));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, ProductKey, KEY_WOW64_32KEY));
  EXPECT_FALSE(PathExists(view->startMenu));
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::wstring>(lines.end() - 2, lines.end()), RegistrationLines());
}

TEST_F(InstallRun, DestinationOutsideTheAnsiCodePage) {
  UseArchive(L"nomanual.dat");
  destination = root + L"Zielordner \u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\";
  view->destination = destination;

  RunInstallation(*view);

  EXPECT_TRUE(view->Succeeded());
  ExpectSameFile(Fixtures() + L"full\\Zelvora.exe", destination + L"Zelvora.exe");
  EXPECT_EQ(ReadFileBytes(ScriptPath()).substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], destination + L"UnInstall\\");
  EXPECT_EQ(lines[3], L"Delete;" + destination + L"Zelvora.exe");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, ProductKey, L"InstallPath", KEY_WOW64_32KEY), destination);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"UninstallString", KEY_WOW64_32KEY),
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
