#include <windows.h>
#include <gtest/gtest.h>

#include "errors.h"
#include "fileutil.h"
#include "scratch.h"
#include "scriptfile.h"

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
  PutFile(file, std::string(5000, 'x'));
  UninstallScript script;
  script.AppendHeader(L"H");
  SaveUninstallScript(file, script);
  EXPECT_EQ(ReadWholeFile(file), "H\r\n");
  EXPECT_EQ(CountEntries(scratch.path()), 1);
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
  EXPECT_EQ(CountEntries(scratch.path()), 0);
}

TEST(ScriptFile, FailedSaveKeepsTheEarlierFile) {
  ScratchDir scratch(L"script5");
  const std::wstring file = scratch.path() + L"uninstall.dat";
  PutFile(file, "alt\r\n");
  // Held open without sharing: the new file cannot take its place.
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  UninstallScript script;
  script.AppendHeader(L"neu");
  EXPECT_THROW(SaveUninstallScript(file, script), AppError);
  CloseHandle(held);
  EXPECT_EQ(ReadWholeFile(file), "alt\r\n");
  EXPECT_EQ(CountEntries(scratch.path()), 1);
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
  PutFile(file, "H\r\n");
  const HANDLE held = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(messageOf().rfind(L"Datei \"" + file + L"\" kann nicht geöffnet werden. ", 0), 0u);
  CloseHandle(held);
  EXPECT_EQ(LoadUninstallScript(file), StringList{L"H"});
}
