#include <gtest/gtest.h>

#include "replay_scope.h"

namespace {

TEST(ReplayScope, PlainDrivePaths) {
  const struct {
    const wchar_t* path;
    const wchar_t* plain;  // "" when refused
  } cases[] = {
      {L"C:\\Spiele\\a.txt", L"C:\\Spiele\\a.txt"},
      {L"C:\\Spiele\\\\Start\\\\x.lnk", L"C:\\Spiele\\Start\\x.lnk"},
      {L"c:/Spiele/a.txt", L"c:\\Spiele\\a.txt"},
      {L"C:\\Spiele\\", L"C:\\Spiele\\"},
      {L"C:\\", L"C:\\"},
      {L"\\\\server\\share\\a.txt", L""},
      {L"\\\\?\\C:\\a.txt", L""},
      {L"\\\\.\\C:\\a.txt", L""},
      {L"a.txt", L""},
      {L"C:a.txt", L""},
      {L"\\Spiele\\a.txt", L""},
      {L"C:\\Spiele\\..\\Windows\\win.ini", L""},
      {L"C:\\Spiele\\.\\a.txt", L""},
      {L"C:\\Spiele\\a.txt.", L""},
      {L"C:\\Spiele \\a.txt", L""},
      {L"C:\\Spiele\\a.txt::$DATA", L""},
      {L"C:\\Spiele\\a\x01.txt", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(PlainDrivePath(c.path), c.plain) << testing::PrintToString(std::wstring(c.path));
}

TEST(ReplayScope, TheHeaderMustNameTheUninstallersOwnFolder) {
  EXPECT_EQ(DestinationOfHeader(L"C:\\Spiele\\Zelvora\\UnInstall\\", L"c:\\spiele\\zelvora\\uninstall\\"),
            L"C:\\Spiele\\Zelvora\\");
  EXPECT_EQ(DestinationOfHeader(L"C:\\Windows\\UnInstall\\", L"C:\\Spiele\\Zelvora\\UnInstall\\"), L"");
  EXPECT_EQ(DestinationOfHeader(L"C:\\UnInstall\\", L"C:\\UnInstall\\"), L"") << "never a whole drive";
  EXPECT_EQ(DestinationOfHeader(L"Delete;C:\\x", L"C:\\Spiele\\UnInstall\\"), L"");
  EXPECT_EQ(DestinationOfHeader(L"", L"C:\\Spiele\\UnInstall\\"), L"");
}

TEST(ReplayScope, WhatTheLinesMayReach) {
  ReplayScope scope;
  scope.destination = L"C:\\Spiele\\Zelvora\\";
  scope.menuRoot = L"C:\\ProgramData\\Start Menu\\Programs\\";
  scope.menuFolder = scope.menuRoot + L"Kalvex Media\\Zelvora Demo\\";
  scope.desktopLinks = {L"C:\\users\\me\\Desktop\\Zelvora Demo.lnk"};
  scope.keys = {L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\"};
  const struct {
    const wchar_t* file;
    bool inside;
  } files[] = {
      {L"C:\\Spiele\\Zelvora\\a.txt", true},
      {L"c:\\spiele\\zelvora\\data\\b.bin", true},
      {L"C:\\Spiele\\Zelvora", false},
      {L"C:\\Spiele\\ZelvoraX\\a.txt", false},
      {L"C:\\Spiele\\a.txt", false},
      {L"C:\\ProgramData\\Start Menu\\Programs\\Kalvex Media\\Zelvora Demo\\\\Start.lnk", true},
      {L"C:\\ProgramData\\Start Menu\\Programs\\Kalvex Media\\Zelvora Demo\\sub\\x.lnk", false},
      {L"C:\\ProgramData\\Start Menu\\Programs\\Kalvex Media\\other.lnk", false},
      {L"C:\\users\\me\\Desktop\\Zelvora Demo.lnk", true},
      {L"C:\\users\\me\\Desktop\\other.lnk", false},
      {L"C:\\Windows\\win.ini", false},
  };
  for (const auto& f : files)
    EXPECT_EQ(FileOutsideReason(scope, f.file).empty(), f.inside) << testing::PrintToString(std::wstring(f.file));
  const struct {
    const wchar_t* dir;
    bool inside;
  } folders[] = {
      {L"C:\\Spiele\\Zelvora\\", true},        {L"C:\\Spiele\\Zelvora\\data\\", true},
      {L"C:\\Spiele\\", true},                 {L"C:\\Spiele\\Other\\", false},
      {L"C:\\ProgramData\\Start Menu\\Programs\\Kalvex Media\\", true},
      {L"C:\\ProgramData\\Start Menu\\Programs\\Kalvex Media\\Zelvora Demo\\", true},
      {L"C:\\ProgramData\\Start Menu\\Programs\\", false},
      {L"C:\\ProgramData\\", false},
  };
  for (const auto& f : folders)
    EXPECT_EQ(FolderOutsideReason(scope, f.dir).empty(), f.inside) << testing::PrintToString(std::wstring(f.dir));
  const struct {
    const wchar_t* key;
    bool inside;
  } keys[] = {
      {L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\", true}, {L"\\software\\kalvex media\\zelvora demo\\Sub\\", true},
      {L"SOFTWARE\\Kalvex Media\\Zelvora Demo", true},     {L"\\SOFTWARE\\Kalvex Media\\", false},
      {L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo2\\", false}, {L"\\SOFTWARE\\\\Kalvex Media\\Zelvora Demo\\", false},
      {L"\\", false},
  };
  for (const auto& k : keys)
    EXPECT_EQ(KeyOutsideReason(scope, k.key).empty(), k.inside) << testing::PrintToString(std::wstring(k.key));
}

}  // namespace
