#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <thread>

#include "errors.h"
#include "link_reader.h"
#include "fileutil.h"
#include "pump.h"
#include "registry.h"
#include "scratch.h"
#include "scriptfile.h"
#include "shortcuts.h"

namespace {

const wchar_t kGrpConv[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\GrpConv\\MapGroups";

// Points one of the user's folder values somewhere else for the length of a test.
class UserFolderValue {
 public:
  UserFolderValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name) {
    RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, RegAccessMask, nullptr, &hkey_, nullptr);
    DWORD size = 0, type = 0;
    if (RegQueryValueExW(hkey_, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
      had_ = true;
      old_.resize(size / 2 + 1);
      RegQueryValueExW(hkey_, name, nullptr, &type, reinterpret_cast<BYTE*>(&old_[0]), &size);
      old_.resize(size / 2 ? size / 2 - 1 : 0);
    }
  }
  ~UserFolderValue() {
    if (had_) {
      Set(old_);
    } else {
      RegDeleteValueW(hkey_, name_);
    }
    RegCloseKey(hkey_);
  }
  void Set(const std::wstring& value) {
    RegSetValueExW(hkey_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() * 2 + 2));
  }
  void Remove() { RegDeleteValueW(hkey_, name_); }

 private:
  const wchar_t* key_;
  const wchar_t* name_;
  HKEY hkey_ = nullptr;
  bool had_ = false;
  std::wstring old_;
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

// The user's shell folder value, read without the code under test.
std::wstring ShellFolderValue(const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                   name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::wstring();
  return value;
}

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
  PutFile(destination + L"Zelvora.exe", "MZ");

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
  const std::wstring desktop = ShellFolderValue(L"Desktop");
  const std::wstring sendTo = ShellFolderValue(L"SendTo");
  const std::wstring startMenu = ShellFolderValue(L"Start Menu");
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
