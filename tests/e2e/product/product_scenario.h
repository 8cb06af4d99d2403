// The base of the scenarios that install the product: a package folder as it ships (Setup.exe,
// the uninstaller and its texts beside the data archive), a program files folder of the test's
// own, the machine cleared of the product before and after each test, and both wizards driven
// as a user would. CMake gives a scenario program this with zv_e2e_product_scenario().
#pragma once
#include <shlobj.h>

#include "control_ids.h"
#include "fUninstallMain.h"
#include "scenario.h"

namespace zv::e2e {

inline const wchar_t kProductKey[] = L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\";
inline const wchar_t kUninstallKey[] = L"\\SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvora Demo\\";

// A file made by tests/install/make_fixtures.sh.
inline std::wstring Fixture(const std::wstring& name) { return ToWindowsPath(ZV_E2E_FIXTURES) + L"\\" + name; }

inline std::wstring CommonPrograms() {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_PROGRAMS, TRUE);
  return path;
}

class ProductScenario : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    ClearMachine();
    package = ScratchPath(L"Paket");
    programFiles = ScratchPath(L"Programme");
    destination = programFiles + L"\\Kalvex Media\\Zelvora Demo\\";
    menu = CommonPrograms() + L"\\Kalvex Media\\Zelvora Demo\\";
    CreateFolders(programFiles);
    CreateFolders(package);
    ASSERT_TRUE(CopyFileW(ProgramPath(L"Setup").c_str(), (package + L"\\Setup.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(ProgramPath(L"uninstall").c_str(), (package + L"\\uninstall.exe").c_str(), FALSE));
    WriteFileBytes(package + L"\\uninstall.enu", "texts of the uninstaller");
  }
  void TearDown() override {
    ScenarioTest::TearDown();
    ClearMachine();
  }
  static void ClearMachine() {
    DeleteRegTree(HKEY_LOCAL_MACHINE, kProductKey);
    DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    RemoveTree(CommonPrograms() + L"\\Kalvex Media");
    DeleteFileW((DesktopFolder() + L"\\Zelvora Demo.lnk").c_str());
  }

  void UseArchive(const wchar_t* fixture) {
    ASSERT_TRUE(CopyFileW(Fixture(fixture).c_str(), (package + L"\\ZelvoraDemo.dat").c_str(), FALSE));
  }

  // Starts Setup from the package with ProgramFiles pointing into the scratch folder.
  void StartSetup() {
    LaunchOptions options;
    options.program = package + L"\\Setup.exe";
    options.environment[L"ProgramFiles"] = programFiles;
    setup = &Start(options);
    main = WaitMainWindow(*setup, L"", std::wstring(L"Zelvora Demo - Setup"));
  }
  // Starts Setup and pages to the settings, a screenshot of each page on the way.
  void StartAndGoToSettings() {
    StartSetup();
    Control(idStVersion).WaitText(L"Version 1.0 (1.2.2.55)");
    Screenshot(main, L"1-welcome");
    Control(idBtWeiter).Click();
    Control(idLaStepDisplay).WaitText(L"Lizenzvereinbarung");
    Control(idRbAccept).Click();
    Control(idBtWeiter).WaitEnabled(true);
    Screenshot(main, L"2-licence");
    Control(idBtWeiter).Click();
    Control(idLaStepDisplay).WaitText(L"Hinweise");
    Screenshot(main, L"3-notes");
    Control(idBtWeiter).Click();
    Control(idLaStepDisplay).WaitText(L"Einstellungen");
    EXPECT_EQ(Control(idLeDestination).Text(), destination);
    EXPECT_EQ(Control(idLeSource).Text(), package + L"\\");
    EXPECT_EQ(Control(idBtWeiter).Text(), L"&Fertigstellen");
  }
  void Finish() {
    Screenshot(main, L"4-settings");
    Control(idBtWeiter).Click();
  }
  // Runs the wizard to a successful end and closes Setup.
  void Install() {
    StartAndGoToSettings();
    Finish();
    Control(idLaSetupRslt).WaitText(L"Installation erfolgreich fertig gestellt.", Millis(60000));
    Control(idBtWeiter).WaitEnabled(true);
    Control(idBtWeiter).Click();
    ASSERT_TRUE(setup->WaitExit());
  }

  // Starts the uninstaller that Setup copied into the destination and takes it through its
  // wizard to the start of the replay: Next, Next, Yes to the question. Returns its main window.
  Window StartUninstallerReplay() {
    LaunchOptions options;
    options.program = destination + L"UnInstall\\uninstall.exe";
    uninstall = &Start(options);
    Window window = WaitMainWindow(*uninstall, L"", std::wstring(L"Zelvora Demo - Uninstall"));
    Window next = window.Child(idUnWeiter);
    next.Click();
    window.Child(idUnStepDisplay).WaitText(L"Fortschritt");
    next.WaitEnabled(true);
    next.Click();
    Window question = WaitDialog(*uninstall, L"ZvForm", std::wstring(L"Best\u00e4tigen"));
    PressButton(question, L"&Yes");
    return window;
  }
  // The same to the green result. Returns the main window, still open on the result page.
  Window UninstallThroughWizard() {
    Window window = StartUninstallerReplay();
    window.Child(idUnResult).WaitText(L"Deinstallation von \"Zelvora Demo\" erfolgreich", Millis(60000));
    return window;
  }

  Window Control(int id) const { return main.Child(id); }

  std::wstring package, programFiles, destination, menu;
  Process* setup = nullptr;
  Process* uninstall = nullptr;
  Window main;
};

}  // namespace zv::e2e
