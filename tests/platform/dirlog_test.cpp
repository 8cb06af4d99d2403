#include <windows.h>
#include <gtest/gtest.h>

#include "dirlog.h"
#include "fileutil.h"
#include "files.h"

using zv::test::ScratchDir;

namespace {

StringList Lines(std::initializer_list<std::wstring> lines) { return StringList(lines); }

wchar_t MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (wchar_t letter = L'Q'; letter <= L'Y'; ++letter)
    if (!(drives & (1u << (letter - L'A')))) return letter;
  return 0;
}

}  // namespace

TEST(ForceDirectoriesLogged, LogsOutermostFirstBeforeCreating) {
  ScratchDir scratch(L"dirlog");
  const std::wstring p = scratch.path();
  const std::wstring destination = p + L"A\\B\\";
  UninstallScript script;
  script.AppendHeader(destination + L"UnInstall\\");
  EXPECT_TRUE(ForceDirectoriesLogged(destination + L"UnInstall\\", &script));
  EXPECT_EQ(script.Lines(), Lines({destination + L"UnInstall\\", L"rmDir;" + p + L"A\\",
                                   L"rmDir;" + destination, L"rmDir;" + destination + L"UnInstall\\"}));
  EXPECT_TRUE(DirectoryExists(destination + L"UnInstall\\"));

  // Existing: no line, no change.
  EXPECT_TRUE(ForceDirectoriesLogged(destination, &script));
  EXPECT_EQ(script.Lines().size(), 4u);
}

TEST(ForceDirectoriesLogged, PathWithoutTrailingBackslashKeepsItsForm) {
  ScratchDir scratch(L"dirlog2");
  const std::wstring p = scratch.path();
  UninstallScript script;
  EXPECT_TRUE(ForceDirectoriesLogged(p + L"X\\Y", &script));
  EXPECT_EQ(script.Lines(), Lines({L"rmDir;" + p + L"X\\", L"rmDir;" + p + L"X\\Y"}));
  EXPECT_TRUE(ForceDirectoriesLogged(p + L"N\\O\\", nullptr));
  EXPECT_TRUE(DirectoryExists(p + L"N\\O"));
}

TEST(ForceDirectoriesLogged, RefusedLineCreatesNothing) {
  ScratchDir scratch(L"dirlog3");
  const std::wstring p = scratch.path();
  UninstallScript script;
  EXPECT_FALSE(ForceDirectoriesLogged(p + L"a;b\\c\\", &script));
  EXPECT_TRUE(script.Lines().empty());
  EXPECT_FALSE(DirectoryExists(p + L"a;b"));
  // Unlogged creation has no such limit.
  EXPECT_TRUE(ForceDirectoriesLogged(p + L"a;b\\c\\", nullptr));
}

TEST(ForceDirectoriesLogged, MissingDriveStopsAtTheRoot) {
  const wchar_t drive = MissingDrive();
  ASSERT_NE(drive, 0);
  const std::wstring root = std::wstring(1, drive) + L":\\";
  UninstallScript script;
  EXPECT_FALSE(ForceDirectoriesLogged(root + L"A\\B\\", &script));
  EXPECT_EQ(script.Lines(), Lines({L"rmDir;" + root + L"A\\", L"rmDir;" + root + L"A\\B\\"}));
  EXPECT_FALSE(ForceDirectoriesLogged(root, &script));
  EXPECT_FALSE(ForceDirectories(root + L"A\\"));
  EXPECT_EQ(script.Lines().size(), 2u);
}

TEST(ForceDirectories, DoubledBackslashesAreOneSeparator) {
  ScratchDir scratch(L"dirlog4");
  EXPECT_TRUE(ForceDirectories(scratch.path() + L"S\\\\T\\\\"));
  EXPECT_TRUE(DirectoryExists(scratch.path() + L"S\\T"));
}
