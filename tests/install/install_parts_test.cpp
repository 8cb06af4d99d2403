// The pieces of the run on their own: shortcut names from the catalogue, registering again over
// an earlier installation, the uninstaller copy that never leaves a half file.
#include <gtest/gtest.h>

#include "install_test_support.h"
#include "language.h"
#include "register_uninstaller.h"

namespace {

TEST(ShortcutNames, FromTheCatalogueWithTheDisplayName) {
  const struct {
    const wchar_t* catalogue;  // a line of the catalogue, or null for the German defaults
    std::wstring* name;
    const wchar_t* expected;
  } cases[] = {
      {nullptr, &StartLinkName, L"Zelvora Demo starten.lnk"},
      {nullptr, &UninstallLinkName, L"Zelvora Demo entfernen.lnk"},
      {nullptr, &WebLinkName, L"Zelvora Demo Webseite besuchen.url"},
      {nullptr, &BuyLinkName, L"Zelvora Demo kaufen.url"},
      {nullptr, &ManualLinkName, L"PDF Handbuch ansehen.lnk"},
      {L"0981=Start %s.lnk", &StartLinkName, L"Start Zelvora Demo.lnk"},
      {L"0984=Buy %s.url", &BuyLinkName, L"Buy Zelvora Demo.url"},
      {L"0986=View the PDF manual.lnk", &ManualLinkName, L"View the PDF manual.lnk"},
  };
  for (const auto& c : cases) {
    LangTexts().clear();
    if (c.catalogue) LangTexts().push_back(c.catalogue);
    InitShortcutNames();
    EXPECT_EQ(*c.name, c.expected);
  }
  LangTexts().clear();
}

class Registration : public ::testing::Test {
 protected:
  void SetUp() override {
    ProbeWindows();
    DeleteRegEntry(UninstallKey, L"", true);
    destination = scratch.path();
    ASSERT_TRUE(CreateDirectoryW((destination + L"UnInstall\\").c_str(), nullptr));
  }
  void TearDown() override { DeleteRegEntry(UninstallKey, L"", true); }

  ScratchDir scratch{L"registration"};
  std::wstring destination;
};

TEST_F(Registration, AgainOverAnEarlierInstallation) {
  for (const char* content : {"first uninstaller", "second uninstaller"}) {
    PutFile(ProgramDir() + L"uninstall.exe", content);
    PutFile(ProgramDir() + L"uninstall.enu", std::string(content) + " texts");
    UninstallScript script;
    ASSERT_TRUE(RegisterUninstaller(destination, script));
    EXPECT_EQ(script.Lines(), (StringList{L"RenDel;" + ProgramDir() + L"uninstall.exe",
                                          L"DelRegKey;" + std::wstring(UninstallKey)}));
    EXPECT_EQ(FileBytes(destination + L"UnInstall\\uninstall.exe"), content);
    EXPECT_EQ(FileBytes(destination + L"UnInstall\\uninstall.enu"), std::string(content) + " texts");
    EXPECT_EQ(ReadMachineValue(UninstallKey, L"UninstallString", KEY_WOW64_32KEY).Text(),
              L"\"" + destination + L"UnInstall\\uninstall.exe\"");
  }
  EXPECT_EQ(Tree(destination + L"UnInstall\\"), (std::vector<std::wstring>{L"uninstall.enu", L"uninstall.exe"}));
}

TEST(CopyReplacing, FailureLeavesTheTargetAsItWas) {
  ScratchDir scratch(L"copy");
  const std::wstring& dir = scratch.path();
  PutFile(dir + L"target.exe", "earlier");
  PutFile(dir + L"source.exe", "new");
  const struct {
    std::wstring source, target;
    bool ok;
    const char* after;
  } cases[] = {
      {dir + L"missing.exe", dir + L"target.exe", false, "earlier"},
      {dir + L"source.exe", dir + L"no such folder\\target.exe", false, nullptr},
      {dir + L"source.exe", dir + L"target.exe", true, "new"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CopyFileReplacing(c.source, c.target), c.ok) << WideToUtf8(c.source + L" " + c.target);
    if (c.after) {
      EXPECT_EQ(FileBytes(c.target), c.after);
    }
    EXPECT_EQ(Tree(dir), (std::vector<std::wstring>{L"source.exe", L"target.exe"})) << "no temporary file left";
  }
}

}  // namespace
