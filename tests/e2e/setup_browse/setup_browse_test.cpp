// The settings page's folder button: the shell's folder dialog with Setup's title, the chosen
// folder with the product folder added as the destination, its free space, and the installation
// in that folder and nowhere else.
#include "product_scenario.h"

namespace zv::e2e {
namespace {

using SetupBrowse = ProductScenario;

TEST_F(SetupBrowse, DestinationChosenInTheFolderDialogGetsTheProduct) {
  UseArchive(L"full-zip.dat");
  // A space and a letter outside ASCII on the way through the dialog and the item list.
  const std::wstring chosen = ScratchPath(L"Spiele \u00dcbersicht");
  CreateFolders(chosen);
  StartAndGoToSettings();
  Control(idBtDestPath).Click();
  Window dialog = WaitFolderDialog(*setup);
  EXPECT_NE(DialogText(dialog).find(L"Ziel f\u00fcr (Zelvora) suchen:"), std::wstring::npos)
      << Narrow(DialogText(dialog));
  Screenshot(dialog, L"4-folder-dialog");
  PickFolder(dialog, chosen);
  dialog.WaitGone();

  // Without the product's folder word in it, the chosen folder gets the word added.
  const std::wstring target = chosen + L"\\Zelvora\\";
  Control(idLeDestination).WaitText(target);
  EXPECT_NE(Control(idLeFrei).Text(), L"") << "the free space of the new destination";
  Finish();
  Control(idLaSetupRslt).WaitText(L"Installation erfolgreich fertig gestellt.", Millis(60000));
  Screenshot(main, L"5-done");

  for (const wchar_t* file : {L"Zelvora.exe", L"data\\maps\\deep.txt"})
    EXPECT_EQ(HashFile(target + file), HashFile(Fixture(std::wstring(L"full\\") + file))) << Narrow(file);
  EXPECT_TRUE(FileExists(target + L"UnInstall\\uninstall.dat"));
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kProductKey, L"InstallPath"), target);
  EXPECT_EQ(ReadShellLink(menu + L"Zelvora Demo starten.lnk").target, target + L"Zelvora.exe");
  EXPECT_FALSE(FolderExists(programFiles + L"\\Kalvex Media")) << "nothing goes to the default destination";
  Control(idBtWeiter).Click();
  ASSERT_TRUE(setup->WaitExit());
}

}  // namespace
}  // namespace zv::e2e
