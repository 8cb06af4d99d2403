#include <gtest/gtest.h>

#include "textfile.h"

namespace {
TEST(TextFile, DecodesByByteOrderMark) {
  const struct {
    std::string bytes;
    std::wstring text;
  } cases[] = {
      {"Gr\xfc\xdf" "e", L"Gr\u00fc\u00dfe"},                       // ANSI (1252 on the host)
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e", L"Gr\u00fc\u00dfe"},   // UTF-8
      {std::string("\xFF\xFEH\0\xAC\x20", 6), L"H\u20ac"},           // UTF-16 LE
      {std::string("\xFE\xFF\0H\x20\xAC", 6), L"H\u20ac"},           // UTF-16 BE
      {std::string("\xFF\xFEH\0!", 5), L"H"},                        // odd last byte dropped
      {"", L""},
      {"\xEF\xBB", L"\u00ef\u00bb"},                                  // too short for a mark
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeTextBytes(c.bytes), c.text) << c.bytes;
}

TEST(TextFile, SplitsAtEveryKindOfLineBreak) {
  const struct {
    std::wstring text;
    StringList lines;
  } cases[] = {
      {L"a\r\nb\nc\rd", {L"a", L"b", L"c", L"d"}},
      {L"a\r\n", {L"a"}},
      {L"a\n\nb", {L"a", L"", L"b"}},
      {L"\r\n", {L""}},
      {L"", {}},
      {L"a\n\r", {L"a", L""}},  // LF then CR are two breaks
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines);
  EXPECT_EQ(JoinTextLines({L"a", L"", L"b"}), L"a\r\n\r\nb");
}
}  // namespace
