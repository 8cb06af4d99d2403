// Setup started with a token that holds none of the privileges it enables at start: it says that
// the rights are not enough, ends when the message is confirmed, and has changed nothing.
#include "product_scenario.h"

namespace zv::e2e {
namespace {

using MissingRights = ProductScenario;

TEST_F(MissingRights, SetupSaysSoAndEndsWithoutChangingAnything) {
  UseArchive(L"full-zip.dat");
  LaunchOptions options;
  options.program = package + L"\\Setup.exe";
  options.environment[L"ProgramFiles"] = programFiles;
  options.withoutPrivileges = true;
  setup = &Start(options);

  Window box = WaitDialog(*setup);
  EXPECT_EQ(DialogText(box), L"Keine ausreichende Rechte zum Ausf\u00fchren des Setups!\n\rBitte mit "
                             L"Administrator Rechten erneut ausf\u00fchren.");
  Screenshot(box, L"missing-rights");
  // The start-up stopped before the first page was filled in. (The message box keeps the
  // foreground, which WaitMainWindow would wait for.)
  WindowQuery mainForm;
  mainForm.processId = setup->Id();
  mainForm.owner = WindowQuery::Owner::None;
  main = WaitTopLevel(mainForm);
  EXPECT_EQ(Control(idLeSource).Text(), L"");
  PressButton(box, L"OK");
  box.WaitGone();
  const auto code = setup->WaitExit();
  ASSERT_TRUE(code);

  EXPECT_FALSE(FolderExists(programFiles + L"\\Kalvex Media"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(FolderExists(CommonPrograms() + L"\\Kalvex Media"));
}

}  // namespace
}  // namespace zv::e2e
