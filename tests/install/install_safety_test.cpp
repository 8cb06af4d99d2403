// The installation's promise: whatever stops the run, the script on disk takes the machine back to
// what it was, and no file of the user's is overwritten without a copy that comes back.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "install_run_fixture.h"
#include "winhandles.h"

namespace {

// Thrown from a pump: the process dies there.
struct Killed {};

// The user's files in the destination before the installation: two the product also has, one
// it has not.
void PlaceUsersFiles(const std::wstring& destination) {
  ASSERT_TRUE(ForceDirectories(destination + L"data\\"));
  WriteFileBytes(destination + L"readme.txt", "my own notes\r\n");
  WriteFileBytes(destination + L"data\\level1.bin", std::string("my level\0\1", 10));
  WriteFileBytes(destination + L"notes.txt", "not the product's\r\n");
}

class InstallKilled : public InstallRun {
 protected:
  // Installs, killed at the View's pump KillAt (after entry KillAt - 2), at the global pump
  // KillAtGlobal (in the registration and the shortcuts), or once KillAtByte bytes of the entries
  // are written (in the middle of an entry); 0: not killed. Then the uninstaller takes back what
  // the script says.
  void KillAndUndo(int killAt, int killAtGlobal, size_t killAtByte = 0) {
    UseArchive(L"full-zip.dat");
    PlaceUsersFiles(destination);
    const TreeSnapshot before = SnapshotTree(root);
    globalPumps = 0;
    view->onPump = [killAt](RecordingView&, int pumps) {
      if (pumps == killAt) throw Killed();
    };
    onGlobalPump = [this, killAtGlobal] {
      if (globalPumps == killAtGlobal) throw Killed();
    };
    if (killAtByte) {
      view->disk.bytesLeft = killAtByte;
      view->disk.whenFull = [] { throw Killed(); };
    }
    bool killed = false;
    try {
      RunInstallation(*view);
    } catch (const Killed&) {
      killed = true;
    }
    EXPECT_EQ(killed, killAt + killAtGlobal + killAtByte > 0);
    // The user's files are in place or waiting in their backup.
    EXPECT_TRUE(ReadFileIfThere(destination + L"readme.txt") == "my own notes\r\n" ||
                ReadFileIfThere(destination + L"UnInstall\\readme.txt") == "my own notes\r\n");
    ExpectUndoneTo(before);
  }
};

// A complete run has 9 pumps of its own (the first, one after each of the 8 entries) and this many
// in the registration and the shortcuts; the rows below kill the run at each of them.
constexpr int kViewPumps = 9;
constexpr int kRegistrationAndShortcutPumps = 17;

TEST_F(InstallKilled, ACompleteRunHasThePumpsTheRowsKillAt) {
  KillAndUndo(0, 0);
  EXPECT_TRUE(view->Succeeded());
  ASSERT_EQ(view->pumps, kViewPumps) << "the run's first pump and one after each of the eight entries";
  ASSERT_GE(globalPumps, 3);
  EXPECT_EQ(globalPumps, kRegistrationAndShortcutPumps) << "a row of KilledAt for each pump";
}

// Where the run dies: at the View's pump K (after entry K - 2), at the registration's or the
// shortcuts' pump G, or while writing byte B of the entries.
struct KillPoint {
  int viewPump = 0, globalPump = 0;
  size_t byte = 0;
};
void PrintTo(const KillPoint& k, std::ostream* out) {
  if (k.viewPump) *out << "at the pump after entry " << k.viewPump - 2;
  if (k.globalPump) *out << "at the registration's or the shortcuts' pump " << k.globalPump;
  if (k.byte) *out << "while writing byte " << k.byte;
}

std::vector<KillPoint> KillPoints() {
  std::vector<KillPoint> points;
  for (int k = 1; k <= kViewPumps; ++k) points.push_back({k, 0, 0});
  for (int g = 1; g <= kRegistrationAndShortcutPumps; ++g) points.push_back({0, g, 0});
  // In the middle of the game, the readme over the user's, the level over the user's, the map.
  for (size_t byte : {20000u, 40036u, 190000u, 345000u}) points.push_back({0, 0, byte});
  return points;
}

class KilledAt : public InstallKilled, public ::testing::WithParamInterface<KillPoint> {};

TEST_P(KilledAt, TheScriptTakesItAllBack) {
  KillAndUndo(GetParam().viewPump, GetParam().globalPump, GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(EveryPumpAndSomeBytes, KilledAt, ::testing::ValuesIn(KillPoints()));

// Every way the run can stop at a file, each over the user's own files: the error names the file
// and says why, the user's file is where it was or comes back, and the script takes the rest back.
struct StopCase {
  const char* name;
  const wchar_t* archive;
  // Prepares the destination; may hold a file open in Held, which the test closes again.
  std::function<void(const std::wstring& destination, RecordingView& view, KernelHandle& held)> arrange;
  const wchar_t* named;  // in the error
  const wchar_t* said;   // in the error
};
void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

const StopCase kStops[] = {
    {"backup slot taken", L"full-zip.dat",
     [](const std::wstring& d, RecordingView&, KernelHandle&) {
       ASSERT_TRUE(ForceDirectories(d + L"UnInstall\\"));
       WriteFileBytes(d + L"UnInstall\\readme.txt", "someone else's backup");
     },
     L"readme.txt", L"liegt schon eine Datei"},
    {"backup folder blocked by a file", L"full-zip.dat",
     [](const std::wstring& d, RecordingView&, KernelHandle&) {
       ASSERT_TRUE(ForceDirectories(d + L"UnInstall\\"));
       WriteFileBytes(d + L"UnInstall\\data", "a file where the backup folder goes");
     },
     L"data\\level1.bin", L"l\u00e4sst sich nicht anlegen"},
    {"file held open by another program", L"full-zip.dat",
     [](const std::wstring& d, RecordingView&, KernelHandle& held) {
       held.reset(CreateFileW((d + L"data\\level1.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr));
       ASSERT_TRUE(held);
     },
     L"data\\level1.bin", L"verschieben"},
    {"full disk in the middle of an entry", L"full-zip.dat",
     [](const std::wstring&, RecordingView& v, KernelHandle&) { v.disk.bytesLeft = 20000; }, L"Zelvora.exe", L"Kein Platz"},
    // The game, the manual and the readme fit, the level does not.
    {"full disk in an entry over the user's file", L"full-zip.dat",
     [](const std::wstring&, RecordingView& v, KernelHandle&) { v.disk.bytesLeft = 41000; }, L"level1.bin",
     L"ist wieder an ihrem Platz"},
    {"damaged entry", L"corrupt.dat", nullptr, L"bad.bin", L"kann nicht entpackt werden"},
};

class StoppedAtAFile : public InstallRun, public ::testing::WithParamInterface<StopCase> {
 protected:
  void TearDown() override {
    held.reset();
    InstallRun::TearDown();
  }
  KernelHandle held;
};

TEST_P(StoppedAtAFile, TheScriptTakesItAllBack) {
  const StopCase& c = GetParam();
  UseArchive(c.archive);
  PlaceUsersFiles(destination);
  if (c.arrange) c.arrange(destination, *view, held);
  const TreeSnapshot before = SnapshotTree(root);

  RunInstallation(*view);

  EXPECT_TRUE(view->Failed());
  ASSERT_EQ(view->errors.size(), 1u);
  const std::wstring& error = view->errors[0];
  EXPECT_NE(error.find(c.named), std::wstring::npos) << WideToUtf8(error);
  EXPECT_NE(error.find(c.said), std::wstring::npos) << WideToUtf8(error);
  EXPECT_NE(error.find(destination + L"UnInstall\\uninstall.exe"), std::wstring::npos) << WideToUtf8(error);
  EXPECT_EQ(ReadFileBytes(destination + L"data\\level1.bin"), std::string("my level\0\1", 10));
  held.reset();
  ExpectUndoneTo(before);
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedAtAFile, ::testing::ValuesIn(kStops));

// Cancel confirmed between two entries: the run stops there, and the script takes it back.
class CancelledAfter : public InstallRun, public ::testing::WithParamInterface<int> {};

TEST_P(CancelledAfter, TheScriptTakesItAllBack) {
  const int after = GetParam();
  UseArchive(L"full-zip.dat");
  PlaceUsersFiles(destination);
  const TreeSnapshot before = SnapshotTree(root);
  view->onPump = [after](RecordingView& v, int pumps) {
    if (pumps == after + 2) v.cancel = true;
  };
  RunInstallation(*view);
  EXPECT_TRUE(view->Failed());
  ExpectUndoneTo(before);
}

INSTANTIATE_TEST_SUITE_P(Entries, CancelledAfter, ::testing::Values(0, 3, 6),
                         [](const ::testing::TestParamInfo<int>& info) { return "Entry" + std::to_string(info.param); });

// The script is on disk line by line as the run goes: what another program reads while the run
// stands at the pump after an entry ends with that entry's line.
TEST_F(InstallRun, TheScriptIsOnDiskBeforeTheChangeItRecords) {
  UseArchive(L"full-zip.dat");
  PlaceUsersFiles(destination);
  const std::wstring d = destination;
  const std::map<int, std::wstring> lastLineAfterEntry = {
      {0, L"Delete;" + d + L"Zelvora.exe"},
      {2, L"Move;" + d + L"readme.txt;" + d + L"UnInstall\\readme.txt"},
      {4, L"Move;" + d + L"data\\level1.bin;" + d + L"UnInstall\\data\\level1.bin"},
      {7, L"rmDir;" + d + L"extras\\"},
  };
  int checked = 0;
  view->onPump = [&](RecordingView&, int pumps) {
    auto it = lastLineAfterEntry.find(pumps - 2);
    if (it == lastLineAfterEntry.end()) return;
    const std::vector<std::wstring> lines = ScriptLines(ScriptPath());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), it->second) << "after entry " << it->first;
    ++checked;
  };
  RunInstallation(*view);
  EXPECT_TRUE(view->Succeeded());
  EXPECT_EQ(checked, 4);
}

// True when the file system keeps the access rights a folder is created with: Wine without its
// staging patches keeps none, only Unix permission bits derived from them.
bool KeepsAccessRights(const std::wstring& scratch) {
  const std::wstring probe = scratch + L"rights-probe";
  LocalMemory sd;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;BU)", SDDL_REVISION_1, sd.put(), nullptr);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, sd.get(), FALSE};
  CreateDirectoryW(probe.c_str(), &attributes);
  const FolderRights rights = ReadFolderRights(probe);
  RemoveDirectoryW(probe.c_str());
  return !rights.inherits && rights.mayChange == std::vector<std::wstring>{L"BU"};
}

// The uninstaller and its script run with an administrator's rights: only administrators may
// change them, also in a destination every user may write to, and also when the folder was there.
class UninstallFolderRights : public InstallRun, public ::testing::WithParamInterface<bool> {};

TEST_P(UninstallFolderRights, OnlyAdministratorsMayChangeThem) {
  const bool existed = GetParam();
  const bool kept = KeepsAccessRights(root);
  UseArchive(L"nomanual.dat");
  if (existed) {
    ASSERT_TRUE(ForceDirectories(destination + L"UnInstall\\"));
  }
  RunInstallation(*view);
  ASSERT_TRUE(view->Succeeded());
  for (const std::wstring& path : {destination + L"UnInstall\\", ScriptPath()}) {
    const FolderRights rights = ReadFolderRights(path);
    if (kept) {
      EXPECT_FALSE(rights.inherits) << WideToUtf8(path);
      EXPECT_EQ(rights.mayChange, (std::vector<std::wstring>{L"SY", L"BA"})) << WideToUtf8(path);
      EXPECT_EQ(rights.mayRead, std::vector<std::wstring>{L"BU"}) << WideToUtf8(path);
    } else {
      // What Wine keeps of the rights: no group of users may change anything.
      for (const std::wstring& account : rights.mayChange)
        EXPECT_TRUE(account != L"BU" && account != L"S-1-1-0" && account != L"S-1-5-11") << WideToUtf8(account);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folder, UninstallFolderRights, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "ThatWasThere" : "New");
                         });

}  // namespace
