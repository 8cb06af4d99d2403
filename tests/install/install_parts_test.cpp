// The pieces of the run on their own: shortcut names from the catalogue, registering again over
// an earlier installation, the uninstaller copy that never leaves a half file.
#include <gtest/gtest.h>

#include "install_test_support.h"
#include "language.h"
#include "register_uninstaller.h"
#include "version_text.h"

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
    WriteFileBytes(ProgramDir() + L"uninstall.exe", content);
    WriteFileBytes(ProgramDir() + L"uninstall.enu", std::string(content) + " texts");
    std::wstring message;
    ASSERT_TRUE(CopyUninstaller(destination, message)) << WideToUtf8(message);
    UninstallScript script;
    ASSERT_TRUE(RegisterUninstaller(destination, script, 5000));
    EXPECT_EQ(script.Lines(), (StringList{L"RenDel;" + ProgramDir() + L"uninstall.exe",
                                          L"DelRegKey;" + std::wstring(UninstallKey)}));
    EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\uninstall.exe"), content);
    EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\uninstall.enu"), std::string(content) + " texts");
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"UninstallString", KEY_WOW64_32KEY),
              L"\"" + destination + L"UnInstall\\uninstall.exe\"");
  }
  EXPECT_EQ(ListTree(destination + L"UnInstall\\"), (std::vector<std::wstring>{L"uninstall.enu", L"uninstall.exe"}));
}

// What the list of installed programs shows besides the name, the publisher and the uninstaller.
TEST_F(Registration, ValuesForTheListOfInstalledPrograms) {
  const struct {
    bool game;
    uint64_t bytes;
    DWORD kib;
  } cases[] = {{true, 1025, 2}, {false, 0, 0}, {false, 1024 * 1024, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteFileBytes(ProgramDir() + L"uninstall.exe", "uninstaller");
    std::wstring message;
    ASSERT_TRUE(CopyUninstaller(destination, message));
    DeleteFileW((destination + L"Zelvora.exe").c_str());
    if (c.game) WriteFileBytes(destination + L"Zelvora.exe", "game");
    UninstallScript script;
    ASSERT_TRUE(RegisterUninstaller(destination, script, c.bytes));
    const std::wstring exe = destination + L"UnInstall\\uninstall.exe";
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"DisplayIcon", KEY_WOW64_32KEY),
              c.game ? destination + L"Zelvora.exe" : exe);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"InstallLocation", KEY_WOW64_32KEY), destination);
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, UninstallKey, L"DisplayVersion", KEY_WOW64_32KEY), GetFileVersionText(L"0409"));
    for (const auto& [name, value] : {std::pair<const wchar_t*, DWORD>{L"EstimatedSize", c.kib},
                                      {L"NoModify", 1}, {L"NoRepair", 1}}) {
      const auto v = ReadRegValue(HKEY_LOCAL_MACHINE, UninstallKey, name, KEY_WOW64_32KEY);
      ASSERT_TRUE(v) << WideToUtf8(name);
      EXPECT_EQ(v->type, DWORD(REG_DWORD)) << WideToUtf8(name);
      EXPECT_EQ(v->raw, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&value), reinterpret_cast<const BYTE*>(&value) + 4))
          << WideToUtf8(name);
    }
  }
}

// Without the uninstaller in its folder nothing is registered that nobody could take back.
TEST_F(Registration, NothingWithoutTheUninstallerInPlace) {
  UninstallScript script;
  EXPECT_FALSE(RegisterUninstaller(destination, script, 1));
  EXPECT_TRUE(script.Lines().empty());
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, UninstallKey, KEY_WOW64_32KEY));
  DeleteFileW((ProgramDir() + L"uninstall.exe").c_str());
  std::wstring message;
  EXPECT_FALSE(CopyUninstaller(destination, message));
  EXPECT_NE(message.find(ProgramDir() + L"uninstall.exe"), std::wstring::npos) << WideToUtf8(message);
}

TEST(CopyReplacing, FailureLeavesTheTargetAsItWas) {
  ScratchDir scratch(L"copy");
  const std::wstring& dir = scratch.path();
  WriteFileBytes(dir + L"target.exe", "earlier");
  WriteFileBytes(dir + L"source.exe", "new");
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
      EXPECT_EQ(ReadFileBytes(c.target), c.after);
    }
    EXPECT_EQ(ListTree(dir), (std::vector<std::wstring>{L"source.exe", L"target.exe"})) << "no temporary file left";
  }
}

}  // namespace
