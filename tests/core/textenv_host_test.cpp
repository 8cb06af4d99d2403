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

#include "textutil.h"

TEST(Strings, RoundHalfEvenTable) {
  const struct { double in; int out; } cases[] = {
      {12.5, 12}, {37.5, 38}, {0.5, 0}, {1.5, 2}, {62.5, 62}, {87.5, 88}, {12.4999, 12}, {-2.5, -2}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

TEST(Strings, Utf8RoundTripWithSurrogatesAndDamage) {
  const std::wstring text = L"Gr\u00fc\u00dfe \u20ac \xD83D\xDE00";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(Utf8ToWide("a\xC3"), L"a\xFFFD");          // cut sequence
  EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\xFFFD\xFFFD");  // overlong form
}

// Names from archives are taken as UTF-8 only when every byte is well-formed; a lenient decoder
// would turn an overlong "/" (C0 AF) into a folder separator.
TEST(Strings, StrictUtf8TakesWellFormedTextOnly) {
  const struct {
    const char* label;
    std::string bytes;
  } malformed[] = {
      {"cut at the end", "a\xC3"},
      {"cut before ASCII", "\xE2\x82x"},
      {"lone continuation", "a\x80"},
      {"overlong slash", "\xC0\xAF"},
      {"overlong in three bytes", "\xE0\x80\xAF"},
      {"high surrogate", "\xED\xA0\x80"},
      {"low surrogate", "\xED\xBF\xBF"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
      {"five-byte lead", "\xF8\x88\x80\x80\x80"},
      {"byte FF", "\xFF"},
      {"Latin-1", "\xDC" "bersicht.txt"},
  };
  for (const auto& c : malformed) {
    std::wstring out = L"unchanged";
    EXPECT_FALSE(TryUtf8ToWide(c.bytes, out)) << c.label;
    EXPECT_EQ(out, L"unchanged") << c.label;
  }
  const struct {
    std::string bytes;
    std::wstring text;
  } wellFormed[] = {
      {"", L""},
      {"Docs/\xC3\x9C" "bersicht.txt", L"Docs/\u00DCbersicht.txt"},
      {"\xED\x9F\xBF\xEE\x80\x80", L"\uD7FF\uE000"},  // either side of the surrogates
      {"\xEF\xBF\xBD", L"\uFFFD"},
      {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},  // U+10FFFF, the last code point
  };
  for (const auto& c : wellFormed) {
    std::wstring out = L"unchanged";
    EXPECT_TRUE(TryUtf8ToWide(c.bytes, out)) << c.bytes;
    EXPECT_EQ(out, c.text) << c.bytes;
  }
}

TEST(Strings, FormatTextFillsPlaceholdersInOrder) {
  EXPECT_EQ(FormatText(L"%s - Setup", {L"Zelvora Demo"}), L"Zelvora Demo - Setup");
  EXPECT_EQ(FormatText(L"Version 1.0 (%s)", {L""}), L"Version 1.0 ()");
  EXPECT_EQ(FormatText(L"100%% %s %s", {L"a"}), L"100% a ");
  EXPECT_EQ(IncludeTrailingBackslash(L"C:\\x"), L"C:\\x\\");
  EXPECT_EQ(IncludeTrailingBackslash(L"C:\\x\\"), L"C:\\x\\");
}
