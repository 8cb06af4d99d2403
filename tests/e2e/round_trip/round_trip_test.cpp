// Install through Setup's wizard, uninstall through the installed uninstaller's wizard, and find
// the machine as it was before: every file below the program files folder with its bytes and its
// read-only, hidden and system attributes, the start menu, both desktops, and the vendor's and
// the uninstall keys. Left over may be only what the running uninstaller cannot take away before
// the next restart: its own program in its folder, and the folders that hold it. After a restart
// of Wine nothing is left. Setup killed in the middle, and the uninstaller killed in the middle,
// leave a machine that the uninstaller takes back all the same.
#include <algorithm>
#include <string>
#include <vector>

#include "product_scenario.h"

namespace zv::e2e {
namespace {

// The vendor's key with the product key below it; it goes with the product when it is empty.
const wchar_t kVendorKey[] = L"SOFTWARE\\Kalvex Media";
// Below the program files folder; Setup's default destination.
const wchar_t kDestination[] = L"Kalvex Media\\Zelvora Demo";

// Every file of the product's archive (full-zip.dat).
const wchar_t* const kProductFiles[] = {L"Zelvora.exe",      L"Zelvora-manual.pdf",  L"readme.txt",
                                        L"data\\level1.bin", L"data\\maps\\deep.txt", L"data\\empty.txt"};

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, csidl, TRUE);
  return path;
}

bool SameName(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// A file in the destination before the first installation.
struct UserFile {
  const wchar_t* path;  // below the destination
  std::string bytes;
  DWORD attributes;
};

struct Variant {
  const char* name;
  std::vector<UserFile> files;  // none: the destination does not exist yet
  int installations;            // into the same folder, before the one uninstallation
  // The product was installed and uninstalled before by an uninstaller that left its script
  // behind: the old script is there, the keys are gone.
  bool earlierRoundTrip = false;
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

const Variant kVariants[] = {
    {"EmptyDestination", {}, 1},
    {"UsersOwnFiles",
     {
         {L"readme.txt", "my own notes on Zelvora\r\n", FILE_ATTRIBUTE_NORMAL},
         {L"data\\level1.bin", std::string("my level\0\1\2\3", 12), FILE_ATTRIBUTE_NORMAL},
         {L"notes.txt", "not the product's\r\n", FILE_ATTRIBUTE_NORMAL},
         // In a folder the product uses as well: the folder has to stay for it.
         {L"data\\maps\\mine.txt", "my map\r\n", FILE_ATTRIBUTE_NORMAL},
     },
     1},
    {"ReadOnlyFiles",
     {
         {L"readme.txt", "my read-only readme\r\n", FILE_ATTRIBUTE_READONLY},
         {L"data\\level1.bin", std::string("locked\0level", 12), FILE_ATTRIBUTE_READONLY},
         {L"Zelvora-manual.pdf", "my hidden manual", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
         {L"saved.dat", "a read-only file of the user's", FILE_ATTRIBUTE_READONLY},
     },
     1},
    // The second installation finds the first one's files and its script in the folder; one
    // uninstallation has to take both back.
    {"SecondInstallation", {{L"readme.txt", "the user's own readme\r\n", FILE_ATTRIBUTE_NORMAL}}, 2},
    // The third script takes along one that already took the first along.
    {"ThirdInstallationOverAReadOnlyFile",
     {{L"readme.txt", "the user's read-only readme\r\n", FILE_ATTRIBUTE_READONLY}},
     3},
    // The old script would delete the readme, which is now the user's: it must not be taken along.
    {"AfterAnEarlierRoundTrip", {{L"readme.txt", "written after the uninstall\r\n", FILE_ATTRIBUTE_NORMAL}}, 1, true},
};

struct MachineState {
  TreeSnapshot programFiles, startMenu, desktop, commonDesktop;
  RegDump vendorKey, uninstallKey;
};

std::string Listing(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

void ExpectSameTree(const char* area, const TreeSnapshot& before, const TreeSnapshot& after) {
  std::vector<std::string> lines;
  for (const TreeChange& change : CompareTrees(before, after)) lines.push_back(::testing::PrintToString(change));
  EXPECT_TRUE(lines.empty()) << area << " differs from before the installation:" << Listing(lines);
}

void ExpectSameKeys(const char* area, const RegDump& before, const RegDump& after) {
  std::vector<std::string> lines;
  for (const std::wstring& line : CompareRegDumps(before, after)) lines.push_back(Narrow(line));
  EXPECT_TRUE(lines.empty()) << area << " differs from before the installation:" << Listing(lines);
}

// What the running uninstaller leaves below the program files folder until the next restart:
// its folder and its program in it. Its script, its texts and the backup folders are gone.
bool UninstallersOwn(const std::wstring& path, const TreeEntry&) {
  const std::wstring folder = std::wstring(kDestination) + L"\\UnInstall";
  return SameName(path, folder) || SameName(path, folder + L"\\uninstall.exe");
}

class RoundTrip : public ProductScenario, public ::testing::WithParamInterface<Variant> {
 protected:
  MachineState Capture() const {
    MachineState state;
    state.programFiles = SnapshotTree(programFiles);
    state.startMenu = SnapshotTree(CommonPrograms());
    state.desktop = SnapshotTree(DesktopFolder());
    state.commonDesktop = SnapshotTree(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY));
    state.vendorKey = DumpRegTree(HKEY_LOCAL_MACHINE, kVendorKey);
    state.uninstallKey = DumpRegTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    return state;
  }

  void PlaceUserFiles(const std::vector<UserFile>& files) {
    for (const UserFile& file : files) {
      const std::wstring path = destination + file.path;
      WriteFileBytes(path, file.bytes);
      ASSERT_TRUE(SetFileAttributesW(path.c_str(), file.attributes)) << Narrow(path);
    }
  }

  // The installation went over whatever was there: the product's bytes are in place.
  void ExpectProductInstalled() {
    for (const wchar_t* file : kProductFiles)
      EXPECT_EQ(HashFile(destination + file), HashFile(Fixture(std::wstring(L"full\\") + file))) << Narrow(file);
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_TRUE(FileExists(menu + L"Zelvora Demo starten.lnk"));
  }

  // Installs as often as told, then uninstalls once through the wizard and closes the uninstaller.
  void InstallAndUninstall(int installations) {
    for (int i = 1; i <= installations; ++i) {
      SCOPED_TRACE("installation " + std::to_string(i));
      ASSERT_NO_FATAL_FAILURE(Install());
      ExpectProductInstalled();
    }
    CloseUninstaller(UninstallThroughWizard());
  }
  void CloseUninstaller(Window window) {
    Screenshot(window, L"uninstalled");
    window.Child(idUnWeiter).Click();  // "&Schließen"
    ASSERT_TRUE(uninstall->WaitExit());
  }

  // What a restart of Windows does for the uninstaller: Wine's restart carries out the deletions
  // left for it.
  void RestartWine() {
    LaunchOptions options;
    options.program = L"C:\\windows\\system32\\wineboot.exe";
    options.arguments = {L"-r"};
    ASSERT_TRUE(Start(options).WaitExit(Millis(60000)).has_value());
  }

  void ExpectMachineAsBefore(const MachineState& before, const MachineState& after) {
    const auto withoutUninstallersOwn = [](TreeSnapshot tree) {
      for (auto it = tree.begin(); it != tree.end();) it = UninstallersOwn(it->first, it->second) ? tree.erase(it) : ++it;
      return tree;
    };
    // The destination stays for the uninstaller's folder, and with it the folders above it.
    TreeSnapshot expected = withoutUninstallersOwn(before.programFiles);
    for (std::wstring folder = kDestination;;) {
      expected.emplace(folder, TreeEntry{true, 0, 0, 0});
      const size_t slash = folder.rfind(L'\\');
      if (slash == std::wstring::npos) break;
      folder.resize(slash);
    }
    ExpectSameTree("The program files folder", expected, withoutUninstallersOwn(after.programFiles));
    ExpectSameTree("The start menu", before.startMenu, after.startMenu);
    ExpectSameTree("The desktop", before.desktop, after.desktop);
    ExpectSameTree("The common desktop", before.commonDesktop, after.commonDesktop);
    ExpectSameKeys("The vendor's key", before.vendorKey, after.vendorKey);
    ExpectSameKeys("The uninstall key", before.uninstallKey, after.uninstallKey);
  }
  // After a restart nothing may be left at all.
  void ExpectExactlyAsBefore(const MachineState& before, const MachineState& after) {
    ExpectSameTree("The program files folder", before.programFiles, after.programFiles);
    ExpectSameTree("The start menu", before.startMenu, after.startMenu);
    ExpectSameTree("The desktop", before.desktop, after.desktop);
    ExpectSameKeys("The vendor's key", before.vendorKey, after.vendorKey);
    ExpectSameKeys("The uninstall key", before.uninstallKey, after.uninstallKey);
  }
};

class RoundTripRestart : public RoundTrip {};

TEST_P(RoundTrip, UninstallLeavesTheMachineAsBeforeTheInstallation) {
  const Variant& variant = GetParam();
  UseArchive(L"full-zip.dat");
  if (variant.earlierRoundTrip) {
    SCOPED_TRACE("the earlier round trip");
    ASSERT_NO_FATAL_FAILURE(Install());
    const std::string script = ReadFileBytes(destination + L"UnInstall\\uninstall.dat");
    CloseUninstaller(UninstallThroughWizard());
    ASSERT_FALSE(FileExists(destination + L"UnInstall\\uninstall.dat")) << "the uninstaller removes its script";
    // As an uninstaller of an earlier version left it.
    WriteFileBytes(destination + L"UnInstall\\uninstall.dat", script);
  }
  ASSERT_NO_FATAL_FAILURE(PlaceUserFiles(variant.files));
  ASSERT_EQ(FolderExists(destination), !variant.files.empty());
  MachineState before = Capture();
  // The old script is the product's leftover: the new installation's script replaces it, and the
  // uninstaller removes that.
  if (variant.earlierRoundTrip) before.programFiles.erase(std::wstring(kDestination) + L"\\UnInstall\\uninstall.dat");

  ASSERT_NO_FATAL_FAILURE(InstallAndUninstall(variant.installations));
  ExpectMachineAsBefore(before, Capture());
}

// The user's files among those of many.dat.
const std::vector<UserFile> kUsersFilesAmongMany = {
    {L"readme.txt", "my own readme\r\n", FILE_ATTRIBUTE_NORMAL},
    {L"data\\part200.bin", "my own part", FILE_ATTRIBUTE_NORMAL},
    {L"notes.txt", "not the product's", FILE_ATTRIBUTE_NORMAL},
};

// A clean installation and its uninstallation, then a restart: nothing of the product is left.
TEST_F(RoundTripRestart, NothingIsLeftAfterTheRestart) {
  UseArchive(L"full-zip.dat");
  const MachineState before = Capture();
  ASSERT_NO_FATAL_FAILURE(InstallAndUninstall(1));
  ASSERT_NO_FATAL_FAILURE(RestartWine());
  ExpectExactlyAsBefore(before, Capture());
}

// Setup killed while it extracts many files over the user's own: the uninstaller it put in place
// first takes back what was done, and the user's files are as they were.
TEST_F(RoundTripRestart, SetupKilledInTheMiddleIsTakenBack) {
  UseArchive(L"many.dat");
  ASSERT_NO_FATAL_FAILURE(PlaceUserFiles(kUsersFilesAmongMany));
  const MachineState before = Capture();
  StartAndGoToSettings();
  Finish();
  WaitFor([&] { return FileExists(destination + L"data\\part150.bin") ? 1 : 0; }, "the run halfway", Millis(60000));
  setup->Kill();
  ASSERT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "Setup got to its end before it was killed";
  ASSERT_TRUE(FileExists(destination + L"UnInstall\\uninstall.exe"));
  EXPECT_EQ(ReadFileBytes(destination + L"UnInstall\\readme.txt"), "my own readme\r\n");
  CloseUninstaller(UninstallThroughWizard());
  ExpectMachineAsBefore(before, Capture());
  ASSERT_NO_FATAL_FAILURE(RestartWine());
  ExpectExactlyAsBefore(before, Capture());
}

// The uninstaller killed while it replays, then started again, and once more after it ended: the
// user's files are as they were and no product file is left.
TEST_F(RoundTripRestart, UninstallerKilledAndRunTwiceMoreEndsAsOneRun) {
  UseArchive(L"many.dat");
  ASSERT_NO_FATAL_FAILURE(PlaceUserFiles(kUsersFilesAmongMany));
  const MachineState before = Capture();
  ASSERT_NO_FATAL_FAILURE(Install());
  {
    Window bar = StartUninstallerReplay().Child(idUnPage2).Child(idUnFortschrittBar);
    WaitFor([&] { return bar.ProgressPos() >= 30 ? 1 : 0; }, "the replay a third through", Millis(60000));
    uninstall->Kill();
  }
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << "still listed as installed";
  CloseUninstaller(UninstallThroughWizard());
  ExpectMachineAsBefore(before, Capture());
  // Once more: the script is gone; the uninstaller asks, and going on changes nothing.
  {
    Window window = StartUninstallerReplay();
    Window question = WaitFor(
        [&]() -> Window {
          WindowQuery query;
          query.processId = uninstall->Id();
          query.className = L"ZvForm";
          for (const Window& w : FindTopLevel(query))
            if (w.Owner() && DialogText(w).find(L"nicht vorhanden") != std::wstring::npos) return w;
          return Window();
        },
        "the question for the missing script");
    PressButton(question, L"&Yes");
    window.Child(idUnResult).WaitText(L"Deinstallation von \"Zelvora Demo\" erfolgreich");
    CloseUninstaller(window);
  }
  ExpectMachineAsBefore(before, Capture());
  ASSERT_NO_FATAL_FAILURE(RestartWine());
  ExpectExactlyAsBefore(before, Capture());
}

INSTANTIATE_TEST_SUITE_P(Variants, RoundTrip, ::testing::ValuesIn(kVariants),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zv::e2e
