// The replay is safe to run again: stopped at any line and started anew, run twice, or run
// while another program holds a file, it ends with the machine as one full run leaves it, and
// it never deletes what is the user's again.
#include <windows.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "forms_test_util.h"
#include "probe.h"
#include "uReplaySink.h"
#include "uSetupUninstall.h"
#include "uninstall_fixture.h"
#include "winhandles.h"

namespace {

const std::wstring kKeys = L"SOFTWARE\\ZvReplaySafety";

// Thrown by the sink at a chosen step: the process ends there.
struct Killed {};

// Passes every step on, and dies before step DieAt (counted from 1 over all steps).
class DyingSink : public ReplaySink {
 public:
  DyingSink(ReplaySink& real, int dieAt) : real_(real), dieAt_(dieAt) {}
  void Progress(int position, int count) override { real_.Progress(position, count); }
  StepResult Move(const std::wstring& a, const std::wstring& b) override { return Step([&] { return real_.Move(a, b); }); }
  StepResult Delete(const std::wstring& f) override { return Step([&] { return real_.Delete(f); }); }
  StepResult DeleteRegKey(const std::wstring& k) override { return Step([&] { return real_.DeleteRegKey(k); }); }
  StepResult DelRen(const std::wstring& f) override { return Step([&] { return real_.DelRen(f); }); }
  StepResult RemoveDir(const std::wstring& d) override { return Step([&] { return real_.RemoveDir(d); }); }
  int steps = 0;

 private:
  template <class F>
  StepResult Step(F&& f) {
    if (++steps == dieAt_) throw Killed();
    return f();
  }
  ReplaySink& real_;
  int dieAt_;
};

using zv::test::SnapshotTree;
using zv::test::TreeEntry;
using zv::test::TreeSnapshot;

// An installation as Setup leaves it in Root: the destination D with the product's files, two
// of the user's files waiting in their backups, a folder of the product's, the uninstall folder,
// and the product's key; the script that takes it all back.
class InstalledProduct : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = std::make_unique<ScratchDir>(L"replay-safety");
    root = scratch->path();
    d = root + L"Ziel\\";
    u = d + L"UnInstall\\";
    for (const std::wstring& folder : {d, u, u + L"data\\", d + L"data\\", d + L"extras\\"})
      CreateDirectoryW(folder.c_str(), nullptr);
    WriteFileBytes(d + L"notes.txt", "the user's, not the product's");
    userFiles = SnapshotTree(root);
    WriteFileBytes(u + L"readme.txt", "the user's readme");
    WriteFileBytes(u + L"data\\level.bin", "the user's level");
    // What the user had is what comes back: the tree as it was before the installation.
    userFiles.erase(L"Ziel\\UnInstall");
    userFiles.erase(L"Ziel\\UnInstall\\data");
    userFiles.erase(L"Ziel\\data");
    userFiles.erase(L"Ziel\\extras");
    userFiles[L"Ziel\\readme.txt"] = TreeEntry::File("the user's readme");
    userFiles[L"Ziel\\data"] = TreeEntry::Folder();
    userFiles[L"Ziel\\data\\level.bin"] = TreeEntry::File("the user's level");
    WriteFileBytes(d + L"readme.txt", "product readme");
    WriteFileBytes(d + L"data\\level.bin", "product level");
    WriteFileBytes(d + L"game.exe", "product game");
    WriteFileBytes(d + L"extras\\bonus.txt", "product bonus");
    WriteFileBytes(u + L"uninstall.enu", "texts");
    DeleteRegTree(HKEY_LOCAL_MACHINE, kKeys);
    zv::test::WriteRegString(HKEY_LOCAL_MACHINE, kKeys + L"\\Product", L"Value", L"x");
    script = {u,
              L"rmDir;" + d,
              L"rmDir;" + u,
              L"Move;" + d + L"readme.txt;" + u + L"readme.txt",
              L"Delete;" + d + L"game.exe",
              L"Move;" + d + L"data\\level.bin;" + u + L"data\\level.bin",
              L"rmDir;" + d + L"extras\\",
              L"Delete;" + d + L"extras\\bonus.txt",
              L"DelRegKey;\\" + kKeys + L"\\Product\\"};
    WriteFileBytes(u + L"uninstall.dat", EncodeText(JoinLines(script), ScriptEncoding::Ansi));
  }
  void TearDown() override {
    DeleteRegTree(HKEY_LOCAL_MACHINE, kKeys);
    scratch.reset();
  }

  static std::wstring JoinLines(const StringList& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\r\n";
    return text;
  }
  ReplayScope Scope() const {
    ReplayScope scope;
    scope.destination = d;
    scope.keys = {L"\\" + kKeys + L"\\"};
    return scope;
  }
  // One replay as the uninstaller runs it, or stopped before step DieAt.
  ReplayReport Replay(int dieAt = 0) {
    FileReplaySink sink(u, Application.ExeName(), Scope(), nullptr);
    DyingSink dying(sink, dieAt);
    const ReplayReport report = ReplayScript(script, dying);
    steps = dying.steps;
    return report;
  }
  // The machine after a full replay: the user's files, the uninstaller's own folder (the script,
  // the texts and the now empty backup folder), no key.
  void ExpectUndone() {
    TreeSnapshot expected = userFiles;
    expected[L"Ziel"] = TreeEntry::Folder();
    expected[L"Ziel\\UnInstall"] = TreeEntry::Folder();
    expected[L"Ziel\\UnInstall\\data"] = TreeEntry::Folder();
    expected[L"Ziel\\UnInstall\\uninstall.dat"] = TreeEntry::File(EncodeText(JoinLines(script), ScriptEncoding::Ansi));
    expected[L"Ziel\\UnInstall\\uninstall.enu"] = TreeEntry::File("texts");
    EXPECT_EQ(SnapshotTree(root), expected);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kKeys + L"\\Product"));
  }

  std::unique_ptr<ScratchDir> scratch;
  std::wstring root, d, u;
  StringList script;
  TreeSnapshot userFiles;
  int steps = 0;
};

// A complete replay of the installation's script takes this many steps; the rows below stop it
// before each of them.
constexpr int kReplaySteps = 8;

TEST_F(InstalledProduct, OneRunTakesItsStepsAndUndoesTheInstallation) {
  ASSERT_TRUE(Replay().Complete());
  ExpectUndone();
  ASSERT_GE(steps, 8);
  EXPECT_EQ(steps, kReplaySteps) << "a row of StoppedReplay for each step";
}

// Stopped before a step, then run anew to the end: the same machine as one run, and the user's
// files are never lost on the way.
class StoppedReplay : public InstalledProduct, public ::testing::WithParamInterface<int> {};

TEST_P(StoppedReplay, RunAgainEndsAsOneRun) {
  EXPECT_THROW(Replay(GetParam()), Killed);
  const TreeSnapshot between = SnapshotTree(root);
  for (const wchar_t* name : {L"readme.txt", L"data\\level.bin"}) {
    const auto inPlace = between.find(std::wstring(L"Ziel\\") + name);
    const auto inBackup = between.find(std::wstring(L"Ziel\\UnInstall\\") + name);
    const bool kept = (inPlace != between.end() && inPlace->second.shown.rfind("the user's", 0) == 0) ||
                      (inBackup != between.end() && inBackup->second.shown.rfind("the user's", 0) == 0);
    EXPECT_TRUE(kept) << WideToUtf8(name);
  }
  EXPECT_TRUE(Replay().Complete());
  ExpectUndone();
}

INSTANTIATE_TEST_SUITE_P(BeforeEachStep, StoppedReplay, ::testing::Range(1, kReplaySteps + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Step" + std::to_string(info.param); });

// A run after a complete one finds every backup gone: it must leave the files, which are the
// user's again, where they are.
TEST_F(InstalledProduct, ASecondRunChangesNothing) {
  ASSERT_TRUE(Replay().Complete());
  ExpectUndone();
  WriteFileBytes(d + L"game.exe", "a file the user made since");
  userFiles[L"Ziel\\game.exe"] = TreeEntry::File("a file the user made since");
  const ReplayReport again = Replay();
  EXPECT_TRUE(again.Complete());
  EXPECT_TRUE(again.passedOver.empty());
  // The Delete line of the product's game finds the user's new file: the one change a second run
  // makes, as the script cannot tell the two apart. The user's backed-up files stay as they are.
  userFiles.erase(L"Ziel\\game.exe");
  ExpectUndone();
}

// A file another program holds open: its line fails, is tried once more, and is listed; the
// key stays, so that the product stays registered. Once the file is free, a new run ends it.
TEST_F(InstalledProduct, AFileInUseKeepsTheProductRegisteredUntilARunCanEndIt) {
  KernelHandle held(CreateFileW((d + L"game.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr));
  ASSERT_TRUE(held);
  const ReplayReport report = Replay();
  held.reset();
  EXPECT_FALSE(report.Complete());
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0].line, L"Delete;" + d + L"game.exe");
  EXPECT_FALSE(report.failed[0].reason.empty());
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kKeys + L"\\Product"));
  // Everything else is done: the user's files are back.
  EXPECT_EQ(ReadFileIfThere(d + L"readme.txt"), "the user's readme");

  EXPECT_TRUE(Replay().Complete());
  ExpectUndone();
}

// A folder between the destination and a file that leads elsewhere (a junction a user made in a
// folder everyone may write to) does not carry a deletion out of the installation. The build
// makes the link beside the test program ("links\install\extras" to "links\outside").
TEST(ReplayLinks, AFolderLinkedElsewhereIsNotFollowed) {
  const std::wstring links = ProgramDir() + L"links\\";
  const std::wstring destination = links + L"install\\";
  const DWORD attributes = GetFileAttributesW((destination + L"extras").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT) << "the build's link is missing";
  WriteFileBytes(links + L"outside\\victim.txt", "someone else's");
  const std::wstring u = destination + L"UnInstall\\";
  ReplayScope scope;
  scope.destination = destination;
  FileReplaySink sink(u, Application.ExeName(), scope, nullptr);
  const StringList script = {u, L"Delete;" + destination + L"extras\\victim.txt",
                             L"Move;" + destination + L"extras\\victim.txt;" + u + L"victim.txt"};
  const ReplayReport report = ReplayScript(script, sink);
  EXPECT_EQ(ReadFileIfThere(links + L"outside\\victim.txt"), "someone else's");
  ASSERT_EQ(report.passedOver.size(), 2u);
  EXPECT_NE(report.passedOver[0].reason.find(L"Verkn\u00fcpfung"), std::wstring::npos);
}

// The short name of the last part of Path (a file, or a folder given with its trailing backslash).
std::wstring ShortLastPart(const std::wstring& path) {
  wchar_t shortPath[MAX_PATH] = {};
  const DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
  std::wstring text(shortPath, n < MAX_PATH ? n : 0);
  if (!text.empty() && text.back() == L'\\') text.pop_back();
  return text.substr(text.find_last_of(L'\\') + 1);
}

// The script and the language file reached through the short name of their folder or their own
// stay, while another file in that folder reached the same way goes: the replay tells the
// uninstaller's folder by what it is, not by how a line spells it.
TEST(ReplayGuard, ShortNamesReachNoFileOfTheUninstaller) {
  ScratchDir scratch(L"replay-short");
  const std::wstring d = scratch.path();
  const std::wstring u = d + L"UnInstall\\";
  CreateDirectoryW(u.c_str(), nullptr);
  WriteFileBytes(u + L"uninstall.dat", "script");
  WriteFileBytes(u + L"uninstall.enu", "texts");
  WriteFileBytes(u + L"leftover.txt", "the product's");
  WriteFileBytes(d + L"backup.txt", "a backup");
  const std::wstring folder = ShortLastPart(u), script = ShortLastPart(u + L"uninstall.dat"),
                     texts = ShortLastPart(u + L"uninstall.enu");
  ASSERT_NE(folder, L"UnInstall") << "no short names here";
  ASSERT_NE(script, L"uninstall.dat");
  const std::wstring s = d + folder + L"\\";
  ReplayScope scope;
  scope.destination = d;
  FileReplaySink sink(u, Application.ExeName(), scope, nullptr);
  const StringList lines = {u,
                            L"Delete;" + s + L"uninstall.dat",
                            L"Delete;" + u + script,
                            L"DelRen;" + s + texts,
                            L"Move;" + s + L"UNINSTALL.ENU;" + d + L"backup.txt",
                            L"Move;" + d + L"backup.txt;" + s + script,
                            L"Delete;" + s + L"leftover.txt"};
  const ReplayReport report = ReplayScript(lines, sink);
  EXPECT_EQ(ReadFileBytes(u + L"uninstall.dat"), "script");
  EXPECT_EQ(ReadFileBytes(u + L"uninstall.enu"), "texts");
  EXPECT_EQ(ReadFileBytes(d + L"backup.txt"), "a backup");
  EXPECT_FALSE(PathExists(u + L"leftover.txt"));
  EXPECT_TRUE(report.failed.empty());
  ASSERT_EQ(report.passedOver.size(), 5u);
  for (const ReplayProblem& problem : report.passedOver)
    EXPECT_EQ(problem.reason, L"eine Datei des Deinstallationsprogramms") << WideToUtf8(problem.line);
}

}  // namespace
