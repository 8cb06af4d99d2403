#include <gtest/gtest.h>

#include "pathutil.h"

TEST(PathText, FolderAndNameParts) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* name;
  } cases[] = {
      {L"D:\\Setup.exe", L"D:\\", L"Setup.exe"},
      {L"\\\\server\\share\\x\\Setup.exe", L"\\\\server\\share\\x\\", L"Setup.exe"},
      {L"C:Setup.exe", L"C:", L"Setup.exe"},
      {L"Setup.exe", L"", L"Setup.exe"},
      {L"C:\\Programme\\Kalvex Media\\", L"C:\\Programme\\Kalvex Media\\", L""},
      {L"C:\\a\\\\b.lnk", L"C:\\a\\\\", L"b.lnk"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
  }
}

TEST(PathText, ChangeFileExtTakesTheLastDotOfTheName) {
  const struct {
    const wchar_t* path;
    const wchar_t* result;
  } cases[] = {
      {L"C:\\G\\Zelvora.exe", L"C:\\G\\Zelvora.lnk"},
      {L"Zelvora Demo", L"Zelvora Demo.lnk"},
      {L"Zelvora Demo 1.2", L"Zelvora Demo 1.lnk"},
      {L"C:\\G.d\\Zelvora", L"C:\\G.d\\Zelvora.lnk"},
      {L"a.b.c", L"a.b.lnk"},
      {L"name.", L"name.lnk"},
      {L"", L".lnk"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeFileExt(c.path, L".lnk"), c.result) << c.path;
}

TEST(PathText, RootsHaveNothingAbove) {
  const struct {
    const wchar_t* path;
    bool root;
  } cases[] = {
      {L"", true},           {L"\\", true},          {L"Q:", true},
      {L"Q:\\", true},       {L"\\\\srv\\share\\", true}, {L"\\\\srv\\share", true},
      {L"\\\\srv", true},    {L"Q:\\A\\", false},    {L"\\\\srv\\share\\x\\", false},
      {L"A\\", false},       {L"\\A", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRootPath(c.path), c.root) << c.path;
  EXPECT_EQ(ExcludeTrailingBackslash(L"C:\\a\\\\"), L"C:\\a\\");
  EXPECT_EQ(ExcludeTrailingBackslash(L"C:\\a"), L"C:\\a");
}
