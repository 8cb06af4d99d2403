#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "errors.h"
#include "link_reader.h"
#include "fileutil.h"
#include "pump.h"
#include "registry.h"
#include "files.h"
#include "raw_registry.h"
#include "scriptfile.h"
#include "shortcuts.h"

using zv::test::DeleteRegValue;
using zv::test::ReadRegString;
using zv::test::ScratchDir;
using zv::test::UserShellFolder;
using zv::test::WriteFileBytes;

namespace {

const wchar_t kGrpConv[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";

// Points one of the user's folder values somewhere else for the length of a test.
class UserFolderValue {
 public:
  UserFolderValue(const wchar_t* key, const wchar_t* name)
      : key_(key), name_(name), old_(ReadRegString(HKEY_CURRENT_USER, key, name)) {}
  ~UserFolderValue() {
    try {
      if (old_) {
        Set(*old_);
      } else {
        Remove();
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the user's folder value stays changed: " << e.what();
    }
  }
  void Set(const std::wstring& value) { zv::test::WriteRegString(HKEY_CURRENT_USER, key_, name_, value); }
  void Remove() { DeleteRegValue(HKEY_CURRENT_USER, key_, name_); }

 private:
  const wchar_t* key_;
  const wchar_t* name_;
  std::optional<std::wstring> old_;
};

class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    SetMessagePump([this] { ++pumps; });
  }
  void TearDown() override {
    SetMessagePump(nullptr);
    CoUninitialize();
  }
  int pumps = 0;
};

}  // namespace

TEST(ShortcutNames, LinkFileNameRules) {
  const struct {
    const wchar_t* target;
    const wchar_t* linkName;
    const wchar_t* fileName;
  } cases[] = {
      {L"C:\\G\\Zelvora.exe", L"Zelvora Demo starten.lnk", L"Zelvora Demo starten.lnk"},
      {L"C:\\G\\Zelvora.exe", L"PDF Handbuch ansehen.lnk", L"PDF Handbuch ansehen.lnk"},
      {L"C:\\G\\Zelvora.exe", L"Zelvora Demo", L"Zelvora Demo.lnk"},
      {L"C:\\G\\Zelvora.exe", L"Zelvora Demo 1.2", L"Zelvora Demo 1.lnk"},
      {L"C:\\G\\Zelvora.exe", L"", L"Zelvora.lnk"},
      {L"C:\\G.d\\Zelvora", L"", L"Zelvora.lnk"},
      {L"C:\\G\\x.exe", L"Sub\\Name.txt", L"Name.lnk"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShortcutFileName(c.target, c.linkName), c.fileName) << c.linkName;

  EXPECT_EQ(ShortcutFilePath(L"C:\\Start\\Zelvora Demo\\", L"C:\\Start\\Zelvora Demo\\", slFolder, L"a.lnk"),
            L"C:\\Start\\Zelvora Demo\\\\a.lnk");
  EXPECT_EQ(ShortcutFilePath(L"C:\\Desk", L"Sub", slDesktop, L"a.lnk"), L"C:\\Desk\\Sub\\a.lnk");
  EXPECT_EQ(ShortcutFilePath(L"C:\\Desk", L"", slDesktop, L"a.lnk"), L"C:\\Desk\\a.lnk");
}

TEST_F(Shortcuts, LinkInFolderReadsBackWithTargetAndWorkingDir) {
  ScratchDir scratch(L"links");
  const std::wstring destination = scratch.path() + L"Zelvora Demo\\";
  const std::wstring startMenu = scratch.path() + L"Start\\";
  CreateDirectoryW(destination.c_str(), nullptr);
  CreateDirectoryW(startMenu.c_str(), nullptr);
  WriteFileBytes(destination + L"Zelvora.exe", "MZ");

  std::wstring linkPath;
  CreateShellShortcut(destination + L"Zelvora.exe", L"Zelvora Demo starten.lnk", slFolder,
                      startMenu, L"", L"", L"", linkPath);
  EXPECT_EQ(linkPath, startMenu + L"\\Zelvora Demo starten.lnk");
  EXPECT_EQ(pumps, 3);
  ASSERT_TRUE(FileExists(startMenu + L"Zelvora Demo starten.lnk"));
  LinkData link = ReadLink(linkPath);
  EXPECT_EQ(CompareStringOrdinal(link.path.c_str(), -1, (destination + L"Zelvora.exe").c_str(), -1, TRUE),
            CSTR_EQUAL) << WideToUtf8(link.path);
  EXPECT_EQ(link.workingDir, destination);

  CreateShellShortcut(destination + L"Zelvora.exe", L"Mit Argumenten", slFolder, startMenu,
                      L"C:\\Arbeit\\", L"-window", L"Startet die Demo", linkPath);
  link = ReadLink(startMenu + L"Mit Argumenten.lnk");
  EXPECT_EQ(link.workingDir, L"C:\\Arbeit\\");
  EXPECT_EQ(link.arguments, L"-window");
  EXPECT_EQ(link.description, L"Startet die Demo");
}

TEST_F(Shortcuts, LocationsFromTheUsersFolders) {
  ScratchDir scratch(L"places");
  CreateDirectoryW((scratch.path() + L"Quick").c_str(), nullptr);
  // Wine's shell keeps the "Shell Folders" values up to date itself, so those are read as they
  // are; the Quick Launch value is ours to point somewhere.
  wchar_t shellPath[MAX_PATH];
  for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_SENDTO, CSIDL_STARTMENU})
    SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, shellPath);
  const std::wstring desktop = UserShellFolder(L"Desktop");
  const std::wstring sendTo = UserShellFolder(L"SendTo");
  const std::wstring startMenu = UserShellFolder(L"Start Menu");
  ASSERT_FALSE(desktop.empty());
  ASSERT_FALSE(startMenu.empty());
  UserFolderValue quick(kGrpConv, L"Quick Launch");
  quick.Set(scratch.path() + L"Quick");
  const std::wstring target = L"C:\\Spiele\\Zelvora.exe";

  const struct {
    const char* name;
    unsigned location;
    const wchar_t* subFolder;
    std::wstring linkPath;  // "" when the caller's value must stay
    bool saved;
  } cases[] = {
      {"desktop", slDesktop, L"", desktop + L"\\Zelvora Demo.lnk", true},
      {"start menu", slStartMenu, L"", startMenu + L"\\Zelvora Demo.lnk", true},
      {"send to, sub folder not created", slSendTo, L"ZvFehlt",
       sendTo.empty() ? L"" : sendTo + L"\\ZvFehlt\\Zelvora Demo.lnk", false},
      {"quick launch", slQuickLaunch, L"", scratch.path() + L"Quick\\Zelvora Demo.lnk", true},
      {"folder without sub folder", slFolder, L"", L"", false},
      {"kind outside the table", 7, L"", L"", false},
  };
  for (const auto& c : cases) {
    std::wstring linkPath = L"vorher";
    pumps = 0;
    CreateShellShortcut(target, L"Zelvora Demo", ShortcutLocation(c.location), c.subFolder, L"",
                        L"", L"", linkPath);
    EXPECT_EQ(linkPath, c.linkPath.empty() ? L"vorher" : c.linkPath) << c.name;
    EXPECT_EQ(pumps, c.linkPath.empty() ? 2 : 3) << c.name;
    if (!c.linkPath.empty()) {
      EXPECT_EQ(FileExists(c.linkPath), c.saved) << c.name;
      DeleteFileW(c.linkPath.c_str());
    }
  }

  // A missing value gives no folder and no file.
  quick.Remove();
  std::wstring linkPath = L"vorher";
  CreateShellShortcut(target, L"Zelvora Demo 2", slQuickLaunch, L"", L"", L"", L"", linkPath);
  EXPECT_EQ(linkPath, L"vorher");
}

TEST_F(Shortcuts, ShellLinkWithoutComIsAnError) {
  bool thrown = false;
  std::thread([&] {
    std::wstring linkPath;
    try {
      CreateShellShortcut(L"C:\\x.exe", L"", slFolder, L"C:\\", L"", L"", L"", linkPath);
    } catch (const AppError&) {
      thrown = true;
    }
  }).join();
  EXPECT_TRUE(thrown);
}

TEST_F(Shortcuts, UrlShortcutHoldsTheAddressAsGiven) {
  ScratchDir scratch(L"url");
  const std::wstring file = scratch.path() + L"Zelvora Demo kaufen.url";
  std::wstring linkPath = L"vorher";
  CreateUrlShortcut(file, L"www.kalvex-media.example/retail", linkPath);
  EXPECT_EQ(linkPath, file);
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(LoadUninstallScript(file),
            (StringList{L"[InternetShortcut]", L"URL=www.kalvex-media.example/retail"}));

  // Written again: the value is replaced, the file keeps one section.
  CreateUrlShortcut(file, L"www.kalvex-media.example", linkPath);
  EXPECT_EQ(LoadUninstallScript(file),
            (StringList{L"[InternetShortcut]", L"URL=www.kalvex-media.example"}));
}

TEST_F(Shortcuts, UrlShortcutThatCannotBeWrittenNamesTheFile) {
  ScratchDir scratch(L"url2");
  const std::wstring file = scratch.path() + L"fehlt\\Zelvora Demo kaufen.url";
  std::wstring linkPath = L"vorher";
  try {
    CreateUrlShortcut(file, L"www.kalvex-media.example", linkPath);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message().rfind(L"In " + file + L" kann nicht geschrieben werden", 0), 0u);
  }
  EXPECT_EQ(linkPath, L"");
}
