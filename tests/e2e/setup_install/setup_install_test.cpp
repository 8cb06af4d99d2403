// Setup.exe started from a package folder (the data archive, the uninstaller and its texts beside
// it), worked through its five pages as a user would, and the machine checked afterwards.
#include "product_scenario.h"

namespace zv::e2e {
namespace {

std::wstring Catalogue(const std::wstring& name) { return ToWindowsPath(ZV_E2E_CATALOGUES) + L"\\" + name; }

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = bytes.find("\r\n", start)) != std::string::npos) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

using SetupInstall = ProductScenario;

TEST_F(SetupInstall, CompleteInstallationThroughTheWizard) {
  UseArchive(L"full-zip.dat");
  StartAndGoToSettings();
  EXPECT_TRUE(Control(idCbDesktop).Checked());
  Finish();

  Window result = Control(idLaSetupRslt);
  result.WaitText(L"Installation erfolgreich fertig gestellt.", Millis(60000));
  Control(idBtWeiter).WaitEnabled(true);
  EXPECT_EQ(Control(idBtWeiter).Text(), L"&Schlie\u00dfen");
  EXPECT_FALSE(Control(idBtAbbrechen).Enabled());
  EXPECT_FALSE(Control(idBtBack).Enabled());
  EXPECT_EQ(Control(idPgFortschritt).ProgressPos(), 0);
  EXPECT_EQ(Control(idLeFortschritt).Text(), L"");
  EXPECT_EQ(Control(idLeFortschrittLabel).Text(), L"Installieren");
  Screenshot(main, L"5-done");
  EXPECT_GT(CountControlPixels(result, Rgb{0, 128, 0}, 40), 20u) << "green text";
  EXPECT_EQ(CountControlPixels(result, Rgb{255, 0, 0}, 40), 0u);

  // The product, byte for byte.
  const TreeSnapshot installed = SnapshotTree(destination);
  for (const wchar_t* file : {L"Zelvora.exe", L"Zelvora-manual.pdf", L"readme.txt", L"data\\level1.bin",
                              L"data\\maps\\deep.txt", L"data\\empty.txt"}) {
    ASSERT_EQ(installed.count(file), 1u) << Narrow(file);
    EXPECT_EQ(installed.at(file).hash, HashFile(Fixture(std::wstring(L"full\\") + file))) << Narrow(file);
  }
  EXPECT_TRUE(installed.at(L"extras").folder);
  EXPECT_EQ(installed.at(L"UnInstall\\uninstall.exe").hash, HashFile(package + L"\\uninstall.exe"));
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\uninstall.enu"), "texts of the uninstaller");
  EXPECT_EQ(installed.size(), 13u) << "6 files, 3 folders, the uninstall folder with its 3 files";

  // The registry, 32-bit view.
  const auto version = ReadRegValue(HKEY_LOCAL_MACHINE, kProductKey, L"Version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->type, DWORD(REG_BINARY));
  EXPECT_EQ(version->raw, std::vector<BYTE>(8, 0));
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath"), destination);
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName"), L"Zelvora Demo");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"UninstallString"),
            L"\"" + destination + L"UnInstall\\uninstall.exe\"");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"Publisher"), L"\u00a9 2026 Kalvex Media");

  // Start menu and desktop.
  EXPECT_EQ(ReadShellLink(menu + L"Zelvora Demo starten.lnk").target, destination + L"Zelvora.exe");
  EXPECT_EQ(ReadShellLink(menu + L"Zelvora Demo entfernen.lnk").target, destination + L"UnInstall\\Uninstall.exe");
  EXPECT_EQ(ReadShellLink(menu + L"PDF Handbuch ansehen.lnk").target, destination + L"Zelvora-manual.pdf");
  EXPECT_EQ(ReadUrlShortcut(menu + L"Zelvora Demo Webseite besuchen.url"), L"www.kalvex-media.example");
  EXPECT_EQ(ReadUrlShortcut(menu + L"Zelvora Demo kaufen.url"), L"www.kalvex-media.example/retail");
  EXPECT_EQ(ReadShellLink(DesktopFolder() + L"\\Zelvora Demo.lnk").target, destination + L"Zelvora.exe");

  // The script: ANSI without a byte-order mark, CR LF, from the header to the product key.
  const std::vector<std::string> lines = Lines(ReadFileBytes(destination + L"UnInstall\\uninstall.dat"));
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines.front(), Narrow(destination + L"UnInstall\\"));
  const auto has = [&](const std::wstring& line) {
    return std::count(lines.begin(), lines.end(), Narrow(line)) == 1;
  };
  EXPECT_TRUE(has(L"Delete;" + destination + L"data\\maps\\deep.txt"));
  EXPECT_TRUE(has(L"rmDir;" + destination + L"extras\\"));
  EXPECT_TRUE(has(L"RenDel;" + package + L"\\uninstall.exe"));
  EXPECT_TRUE(has(L"DelRegKey;" + std::wstring(kUninstallKey)));
  EXPECT_TRUE(has(L"Delete;" + menu + L"\\Zelvora Demo starten.lnk"));
  EXPECT_TRUE(has(L"Delete;" + DesktopFolder() + L"\\Zelvora Demo.lnk"));
  EXPECT_EQ(lines.back(), "DelRegKey;\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\");

  // "Schließen" ends Setup without a question.
  Control(idBtWeiter).Click();
  const auto code = setup->WaitExit();
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 0u);
}

// Cancel pressed together with "&Fertigstellen": the question comes at the run's first look for
// messages. Yes closes Setup; the run stops after its first entry and saves its script, with
// nothing registered. No lets it finish as if nothing had happened.
TEST_F(SetupInstall, CancelDuringTheRunAnsweredYesStopsAnsweredNoGoesOn) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "Yes" : "No");
    KillAll();
    ClearMachine();
    RemoveTree(programFiles);
    CreateFolders(programFiles);
    UseArchive(L"full-zip.dat");
    StartAndGoToSettings();
    Finish();
    Control(idBtAbbrechen).Click();
    Window question = WaitDialog(*setup, L"ZvForm", std::wstring(L"Confirm"));
    PressButton(question, confirm ? L"&Yes" : L"&No");
    question.WaitGone();

    if (confirm) {
      ASSERT_TRUE(setup->WaitExit(Millis(60000)));
      EXPECT_TRUE(FileExists(destination + L"Zelvora.exe"));
      EXPECT_FALSE(FileExists(destination + L"Zelvora-manual.pdf"));
      EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
      EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
      const std::vector<std::string> lines = Lines(ReadFileBytes(destination + L"UnInstall\\uninstall.dat"));
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "Delete;" + Narrow(destination) + "Zelvora.exe");
    } else {
      Control(idLaSetupRslt).WaitText(L"Installation erfolgreich fertig gestellt.", Millis(60000));
      EXPECT_TRUE(FileExists(destination + L"data\\maps\\deep.txt"));
      EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
    }
  }
}

TEST_F(SetupInstall, DamagedArchiveEndsInRedWithTheEntryNamed) {
  UseArchive(L"corrupt.dat");
  StartAndGoToSettings();
  Control(idCbDesktop).Click();
  Control(idCbDesktop).WaitChecked(false);
  Finish();

  // The archive component's one error box names the damaged entry.
  Window box = WaitDialog(*setup, L"#32770", std::nullopt, Millis(60000));
  EXPECT_NE(DialogText(box).find(L"bad.bin"), std::wstring::npos) << Narrow(DialogText(box));
  Screenshot(box, L"5-error-box");
  PressButton(box, L"OK");
  box.WaitGone();

  Window result = Control(idLaSetupRslt);
  result.WaitText(L"Fehler w\u00e4hrend der Installation.");
  Screenshot(main, L"6-failed");
  EXPECT_GT(CountControlPixels(result, Rgb{255, 0, 0}, 40), 20u) << "red text";
  EXPECT_FALSE(Control(idBtWeiter).Enabled());
  EXPECT_EQ(Control(idBtWeiter).Text(), L"&Fertigstellen");
  EXPECT_TRUE(Control(idBtAbbrechen).Enabled());

  // The entries before the damaged one are in place, nothing after it; nothing registered.
  EXPECT_EQ(HashFile(destination + L"a1.txt"), HashFile(Fixture(L"corrupt\\a1.txt")));
  EXPECT_EQ(HashFile(destination + L"a2.bin"), HashFile(Fixture(L"corrupt\\a2.bin")));
  EXPECT_FALSE(FileExists(destination + L"bad.bin"));
  EXPECT_FALSE(FileExists(destination + L"a4.txt"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(FolderExists(menu));
  const std::vector<std::string> lines = Lines(ReadFileBytes(destination + L"UnInstall\\uninstall.dat"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), Narrow(L"Delete;" + destination + L"bad.bin"));

  // After the run Cancel closes without a question.
  Control(idBtAbbrechen).Click();
  ASSERT_TRUE(setup->WaitExit());
}

// The installed uninstaller, started from the uninstall folder, takes back what the script
// recorded: the product, the keys, the links and the folders; a file of the user's that the
// installation had replaced is back in its place.
TEST_F(SetupInstall, InstalledUninstallerTakesItAllBack) {
  UseArchive(L"full-zip.dat");
  WriteFileBytes(destination + L"readme.txt", "the user's own readme");
  const TreeSnapshot before = SnapshotTree(destination);
  Install();
  ASSERT_EQ(ReadFileBytes(destination + L"UnInstall\\readme.txt"), "the user's own readme");
  ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));

  Window window = UninstallThroughWizard();
  Screenshot(window, L"uninstalled");

  // What stays: the user's readme as it was, and until the next restart the running uninstaller
  // in its folder.
  const TreeSnapshot after = SnapshotTree(destination);
  EXPECT_EQ(after.at(L"readme.txt"), before.at(L"readme.txt"));
  std::vector<std::wstring> left;
  for (const auto& entry : after) left.push_back(entry.first);
  EXPECT_EQ(left, (std::vector<std::wstring>{L"readme.txt", L"UnInstall", L"UnInstall\\uninstall.exe"}));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(FolderExists(CommonPrograms() + L"\\Kalvex Media"));
  EXPECT_FALSE(FileExists(DesktopFolder() + L"\\Zelvora Demo.lnk"));
}

}  // namespace
TEST_F(SetupInstall, PlantedVersionDllBesideSetupIsNotLoaded) {
  UseArchive(L"full-zip.dat");
  ASSERT_TRUE(CopyFileW(ProgramPath(L"zv_planted_version").c_str(), (package + L"\\version.dll").c_str(), FALSE));
  StartAndGoToSettings();  // the welcome page shows the version read through System32's version.dll
  EXPECT_FALSE(FileExists(package + L"\\version.dll.loaded"));
  Control(idBtAbbrechen).Click();
  PressButton(WaitDialog(*setup, L"ZvForm", std::wstring(L"Confirm")), L"&Yes");
  ASSERT_TRUE(setup->WaitExit());
}

TEST_F(SetupInstall, EnglishBlockAppendedByTheToolTranslatesSetup) {
  UseArchive(L"full-zip.dat");
  LaunchOptions tool;
  tool.program = ProgramPath(L"lngtool");
  tool.arguments = {L"append", Catalogue(L"setup.en.txt"), package + L"\\Setup.exe"};
  Process& append = Start(tool);
  ASSERT_EQ(append.WaitExit(), std::optional<DWORD>(0));

  StartSetup();
  Control(idLaStepDisplay).WaitText(L"Welcome");
  EXPECT_EQ(Control(idStIntro).Text(), L"This program installs\n\r\"Zelvora Demo\" on your computer");
  EXPECT_EQ(Control(idStVersion).Text(), L"Version 1.0 (1.2.2.55)");
  EXPECT_EQ(Control(idBtWeiter).Text(), L"&Next");
  EXPECT_EQ(Control(idBtAbbrechen).Text(), L"&Cancel");
  Screenshot(main, L"welcome-english");
  Control(idBtWeiter).Click();
  Control(idLaStepDisplay).WaitText(L"License agreement");
  EXPECT_EQ(Control(idRbAccept).Text(), L"I accept the license agreement");
  Control(idBtAbbrechen).Click();
  PressButton(WaitDialog(*setup, L"ZvForm", std::wstring(L"Confirm")), L"&Yes");
  ASSERT_TRUE(setup->WaitExit());
}

}  // namespace zv::e2e
