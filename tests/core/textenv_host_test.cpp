#include <gtest/gtest.h>

#include "textenv.h"

TEST(HostTextEnv, Cp1252RoundTripAndUnrepresentable) {
  std::string ansi;
  EXPECT_TRUE(WideToAnsi(L"C:\\Spiele\\Gr\u00fc\u00dfe \u20ac", ansi));
  EXPECT_EQ(ansi, "C:\\Spiele\\Gr\xfc\xdf" "e \x80");
  EXPECT_EQ(AnsiToWide(ansi), L"C:\\Spiele\\Gr\u00fc\u00dfe \u20ac");
  EXPECT_FALSE(WideToAnsi(L"\u0416", ansi));  // Cyrillic has no place in 1252
  EXPECT_EQ(ansi, "?");
}

TEST(HostTextEnv, CaseInsensitiveOrder) {
  EXPECT_EQ(CompareTextNoCase(L"0012h=x", L"0012H=x"), 0);
  EXPECT_LT(CompareTextNoCase(L"0010=A", L"0010=b"), 0);
  EXPECT_GT(CompareTextNoCase(L"0011", L"0010=z"), 0);
  EXPECT_LT(CompareTextNoCase(L"abc", L"ABCD"), 0);
}
