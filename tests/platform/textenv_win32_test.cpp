#include <windows.h>
#include <gtest/gtest.h>

#include "textenv.h"

TEST(Win32TextEnv, AnsiRoundTripFollowsTheCodePage) {
  std::string ansi;
  ASSERT_EQ(GetACP(), 1252u) << "the test prefix is expected to run with code page 1252";
  EXPECT_TRUE(WideToAnsi(L"C:\\Programme\\Gr\u00fc\u00dfe", ansi));
  EXPECT_EQ(AnsiToWide(ansi), L"C:\\Programme\\Gr\u00fc\u00dfe");
  EXPECT_FALSE(WideToAnsi(L"C:\\\u0416", ansi));
}

TEST(Win32TextEnv, LocaleCaseInsensitiveCompare) {
  EXPECT_EQ(CompareTextNoCase(L"0012h=x", L"0012H=x"), 0);
  EXPECT_LT(CompareTextNoCase(L"0010=A", L"0010=b"), 0);
}
