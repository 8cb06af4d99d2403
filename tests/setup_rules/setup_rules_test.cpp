#include <gtest/gtest.h>

#include "setup_rules.h"

namespace {
TEST(SetupRules, ProductFolderRule) {
  const struct {
    const wchar_t* chosen;
    const wchar_t* result;
  } cases[] = {
      {L"D:\\Games\\", L"D:\\Games\\Zelvora\\"},
      {L"D:\\", L"D:\\Zelvora\\"},
      {L"C:\\Program Files\\Kalvex Media\\Zelvora Demo\\", L"C:\\Program Files\\Kalvex Media\\Zelvora Demo\\"},
      {L"D:\\zelvora\\", L"D:\\zelvora\\Zelvora\\"},  // the search is case-sensitive
      {L"D:\\MyZelvoraGames\\", L"D:\\MyZelvoraGames\\"},
      {L"Z:\\", L"Z:\\Zelvora\\"},  // a root even though it holds no word
      {L"\\\\nas\\spiele\\", L"\\\\nas\\spiele\\Zelvora\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplyProductFolderRule(c.chosen, L"Zelvora"), c.result) << c.chosen;
}

TEST(SetupRules, DefaultFolders) {
  const wchar_t* sub = L"Kalvex Media\\Zelvora Demo\\";
  EXPECT_EQ(DefaultDestinationFolder(L"C:\\Program Files (x86)", sub),
            L"C:\\Program Files (x86)\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(DefaultDestinationFolder(L"C:\\Programme\\", sub), L"C:\\Programme\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(DefaultDestinationFolder(L"", sub), L"\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(DefaultDestinationFolder(L"C:\\P", L"Sub"), L"C:\\P\\Sub\\");

  EXPECT_EQ(StartMenuFolderFor(L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs", sub),
            L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(StartMenuFolderFor(L"", sub), L"") << "no programs folder from the shell: none of ours";
}

TEST(SetupRules, DiskRootOfTheDestination) {
  const struct {
    std::wstring destination;
    bool current;
    std::wstring root;
  } cases[] = {
      {L"C:\\Program Files\\", false, L"C:\\"},
      {L"d:\\spiele\\", false, L"d:\\"},
      {L"\\\\server\\share\\", false, L"\\:\\"},   // no drive: the query fails, free space -1
      {L"@weird", true, L""},                       // drive number 0: the current drive
      {std::wstring(1, wchar_t(0x141)) + L":\\", false, L"A:\\"},  // only the low byte travels
      {L"", false, L":\\"},
  };
  for (const auto& c : cases) {
    const DiskRoot r = DiskRootOf(c.destination);
    EXPECT_EQ(r.currentDrive, c.current);
    EXPECT_EQ(r.root, c.root);
  }
}

TEST(SetupRules, SpaceWarningPanelWidthAndSemicolons) {
  const int64_t need = 482344960;
  EXPECT_FALSE(IsSpaceShort(need, need));
  EXPECT_TRUE(IsSpaceShort(need - 1, need));
  EXPECT_TRUE(IsSpaceShort(-1, need));
  EXPECT_FALSE(IsSpaceShort(int64_t(1) << 40, need));

  EXPECT_EQ(PublisherPanelWidthFor(100), 125);
  EXPECT_EQ(PublisherPanelWidthFor(98), 122);   // 122.5 goes to the even neighbour
  EXPECT_EQ(PublisherPanelWidthFor(102), 128);  // 127.5 likewise
  EXPECT_EQ(PublisherPanelWidthFor(0), 0);

  EXPECT_TRUE(IsAllowedDestination(L"D:\\Games\\"));
  EXPECT_FALSE(IsAllowedDestination(L"D:\\A;B\\"));
}
}  // namespace
