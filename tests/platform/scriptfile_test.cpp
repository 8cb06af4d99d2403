#include <windows.h>
#include <gtest/gtest.h>

#include "errors.h"
#include "fileutil.h"
#include "files.h"
#include "scriptfile.h"
#include "winhandles.h"

using zv::test::ListTree;
using zv::test::ReadFileBytes;
using zv::test::ScratchDir;
using zv::test::WriteFileBytes;

TEST(ScriptFile, AnsiScriptRoundTripsWithoutMark) {
  ScratchDir scratch(L"script");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  UninstallScript script;
  script.AppendHeader(L"C:\\Spiele\\Gr\u00fc\u00dfe\\UnInstall\\");
  ASSERT_TRUE(script.Append(L"Delete", {L"C:\\Spiele\\Gr\u00fc\u00dfe\\Zelvora.exe"}));
  SaveUninstallScript(file, script);
  EXPECT_EQ(ReadWholeFile(file),
            "C:\\Spiele\\Gr\xfc\xdf" "e\\UnInstall\\\r\nDelete;C:\\Spiele\\Gr\xfc\xdf" "e\\Zelvora.exe\r\n");
  EXPECT_EQ(LoadUninstallScript(file), script.Lines());
}

TEST(ScriptFile, NonAnsiPathGivesUtf8FileInANonAnsiFolder) {
  ScratchDir scratch(L"script2");
  const std::wstring folder = scratch.path() + L"\u0416\u0435\u043b\u0432\u043e\u0440\u0430\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring file = folder + L"uninstall.dat";
  UninstallScript script;
  script.AppendHeader(folder);
  ASSERT_TRUE(script.Append(L"Delete", {folder + L"Zelvora.exe"}));
  SaveUninstallScript(file, script);
  EXPECT_EQ(ReadWholeFile(file).compare(0, 3, "\xEF\xBB\xBF"), 0);
  EXPECT_EQ(LoadUninstallScript(file), script.Lines());
}

TEST(ScriptFile, SavingReplacesTheWholeFileAndLeavesNoTemporary) {
  ScratchDir scratch(L"script3");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  WriteFileBytes(file, std::string(5000, 'x'));
  UninstallScript script;
  script.AppendHeader(L"H");
  SaveUninstallScript(file, script);
  EXPECT_EQ(ReadWholeFile(file), "H\r\n");
  EXPECT_EQ(ListTree(scratch.path()), std::vector<std::wstring>{L"uninstall.dat"});
}

TEST(ScriptFile, SaveIntoMissingFolderNamesTheFile) {
  ScratchDir scratch(L"script4");
  const std::wstring file = scratch.path() + L"fehlt\\uninstall.dat";
  UninstallScript script;
  script.AppendHeader(L"H");
  try {
    SaveUninstallScript(file, script);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message().rfind(L"Datei \"" + file + L"\" kann nicht erstellt werden. ", 0), 0u)
        << WideToUtf8(e.message());
  }
  EXPECT_TRUE(ListTree(scratch.path()).empty());
}

TEST(ScriptFile, FailedSaveKeepsTheEarlierFile) {
  ScratchDir scratch(L"script5");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  WriteFileBytes(file, "alt\r\n");
  // Held open without sharing: the new file cannot take its place.
  KernelHandle held(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  UninstallScript script;
  script.AppendHeader(L"neu");
  EXPECT_THROW(SaveUninstallScript(file, script), AppError);
  held.reset();
  EXPECT_EQ(ReadWholeFile(file), "alt\r\n");
  EXPECT_EQ(ListTree(scratch.path()), std::vector<std::wstring>{L"uninstall.dat"});
}

TEST(ScriptFile, UnreadableOrMissingFileIsAClearError) {
  ScratchDir scratch(L"script6");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  const auto messageOf = [&]() -> std::wstring {
    try {
      LoadUninstallScript(file);
    } catch (const AppError& e) {
      return e.message();
    }
    return L"<no error>";
  };
  EXPECT_EQ(messageOf().rfind(L"Datei \"" + file + L"\" kann nicht geöffnet werden. ", 0), 0u);
  WriteFileBytes(file, "H\r\n");
  KernelHandle held(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  EXPECT_EQ(messageOf().rfind(L"Datei \"" + file + L"\" kann nicht geöffnet werden. ", 0), 0u);
  held.reset();
  EXPECT_EQ(LoadUninstallScript(file), StringList{L"H"});
}

// The journal: every line in the file when Write returns, readable by another program meanwhile;
// the line written last can be taken back; a line outside the code page turns the whole file
// into UTF-8 and the journal goes on.
TEST(ScriptJournal, LinesReachTheFileOneByOne) {
  ScratchDir scratch(L"journal");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  WriteFileBytes(file, "an earlier script\r\n");
  // Read as another program reads while the journal is open.
  const auto onDisk = [&] { return ReadFileBytes(file); };
  ScriptJournal journal;
  journal.Start(file, {L"C:\\Spiele\\UnInstall\\", L"rmDir;C:\\Spiele\\"});
  EXPECT_EQ(onDisk(), "C:\\Spiele\\UnInstall\\\r\nrmDir;C:\\Spiele\\\r\n");
  journal.Write(L"Delete;C:\\Spiele\\Gr\u00fc\u00dfe.txt");
  EXPECT_EQ(onDisk(), "C:\\Spiele\\UnInstall\\\r\nrmDir;C:\\Spiele\\\r\nDelete;C:\\Spiele\\Gr\xfc\xdf" "e.txt\r\n");
  journal.Write(L"Move;C:\\Spiele\\a;C:\\Spiele\\UnInstall\\a");
  journal.Unwrite();
  EXPECT_EQ(onDisk(), "C:\\Spiele\\UnInstall\\\r\nrmDir;C:\\Spiele\\\r\nDelete;C:\\Spiele\\Gr\xfc\xdf" "e.txt\r\n");
  journal.Write(L"Delete;C:\\Spiele\\\u0416.txt");
  journal.Write(L"Delete;C:\\Spiele\\b.txt");
  journal.Close();
  EXPECT_EQ(onDisk(), "\xEF\xBB\xBF" "C:\\Spiele\\UnInstall\\\r\nrmDir;C:\\Spiele\\\r\nDelete;C:\\Spiele\\Gr\xC3\xBC\xC3\x9F" "e.txt\r\n"
                      "Delete;C:\\Spiele\\\xD0\x96.txt\r\nDelete;C:\\Spiele\\b.txt\r\n");
  EXPECT_EQ(ListTree(scratch.path()), std::vector<std::wstring>{L"uninstall.dat"}) << "no temporary file left";
}

TEST(ScriptJournal, AStartThatFailsKeepsTheEarlierFile) {
  ScratchDir scratch(L"journal2");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  WriteFileBytes(file, "an earlier script\r\n");
  KernelHandle held(CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  ScriptJournal journal;
  EXPECT_THROW(journal.Start(file, {L"H"}), AppError);
  held.reset();
  EXPECT_FALSE(journal.Started());
  EXPECT_EQ(ReadWholeFile(file), "an earlier script\r\n");
  EXPECT_EQ(ListTree(scratch.path()), std::vector<std::wstring>{L"uninstall.dat"});
}
