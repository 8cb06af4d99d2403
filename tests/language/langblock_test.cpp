// The language block reader and the writer the tool uses.
#include <gtest/gtest.h>

#include "langblock.h"
#include "language.h"
#include "test_helpers.h"

using namespace zvtest;
using namespace std::string_literals;

namespace {

const StringList kSentinel = {L"9999=untouched", L"x"};

struct LoadResult {
  bool ok;
  StringList lines;
};

LoadResult LoadBytes(const Bytes& file, bool unscramble = true, bool sort = true) {
  LoadResult r{false, kSentinel};
  r.ok = LoadLanguageBlockFromMemory(file.data(), file.size(), r.lines, unscramble, sort);
  return r;
}

// The same bytes through a real file, so both entry points are held to the same table.
LoadResult LoadViaFile(const Bytes& file, bool unscramble = true, bool sort = true) {
  TempDir dir;
  WriteFile(dir / "program.exe", file);
  LoadResult r{false, kSentinel};
  r.ok = LoadLanguageBlock(W(dir / "program.exe"), r.lines, unscramble, sort);
  return r;
}

}  // namespace

TEST(LangBlock, TableOfTrailersAndPayloads) {
  const Bytes image = FakeImage();
  const Bytes ab = Utf16Le(u"\uFEFF0010=B\r\n0010=A");
  const Bytes abNoBom = Utf16Le(u"0010=B\r\n0010=A");
  const StringList sortedAB = {L"0010=A", L"0010=B"};
  const StringList storedAB = {L"0010=B", L"0010=A"};
  const struct Case {
    const char* name;
    Bytes file;
    bool unscramble, sort;
    bool ok;
    StringList lines;  // ignored when !ok: then the sentinel must still be there
  } cases[] = {
      {"plain block, sorted", MakeFile(image, ab), true, true, true, sortedAB},
      {"stored order without sorting", MakeFile(image, ab), true, false, true, storedAB},
      {"byte-order mark gives the same lines", MakeFile(image, abNoBom), true, true, true, sortedAB},
      {"magic LngB with version 2 accepted", MakeFile(image, ab, true, "LngB", 2), true, true, true, sortedAB},
      {"other magic with version 1 accepted", MakeFile(image, ab, true, "XXXX", 1), true, true, true, sortedAB},
      {"other magic and version 2 refused", MakeFile(image, ab, true, "XXXX", 2), true, true, false, {}},
      {"version 0 with magic lngb (case) refused", MakeFile(image, ab, true, "lngb", 0), true, true, false, {}},
      {"no block at all", image, true, true, false, {}},
      {"total length 9 refused", MakeFile(image, ab, true, "LngB", 1, 9), true, true, false, {}},
      {"total length 0 refused", MakeFile(image, ab, true, "LngB", 1, 0), true, true, false, {}},
      {"negative total length refused", MakeFile(image, ab, true, "LngB", 1, 0xFFFFFFFFll), true, true, false, {}},
      {"total length above the file refused",
       MakeFile(image, ab, true, "LngB", 1, int64_t(image.size() + ab.size() + 11)), true, true, false, {}},
      {"total length of the whole file accepted", MakeFile({}, ab), true, true, true, sortedAB},
      {"empty payload (total 10) empties the target", MakeFile(image, {}), true, true, true, {}},
      {"only the trailer, no image", MakeFile({}, {}), true, true, true, {}},
      {"file shorter than a trailer", Bytes{'L', 'n', 'g', 'B', 1, 0, 10, 0, 0}, true, true, false, {}},
      {"empty file", Bytes{}, true, true, false, {}},
      {"unscramble off reads plain text", MakeFile(image, ab, false), false, true, true, sortedAB},
      {"text ends at U+0000", MakeFile(image, Utf16Le(u"0001=a\r\n0002=b\0" u"0003=c"s)),
       true, false, true, {L"0001=a", L"0002=b"}},
      {"a zero right after the mark gives no lines", MakeFile(image, Utf16Le(u"\uFEFF\0" u"0001=a"s)),
       true, true, true, {}},
      {"odd payload byte ignored", [&] {
         Bytes p = Utf16Le(u"0001=a");
         p.push_back('Z');
         return MakeFile(image, p);
       }(), true, true, true, {L"0001=a"}},
      {"CR, LF, CR LF and LF CR all end lines", MakeFile(image, Utf16Le(u"a\rb\nc\r\nd\n\re")), true, false, true,
       {L"a", L"b", L"c", L"d", L"", L"e"}},
      {"a final line break adds no empty line", MakeFile(image, Utf16Le(u"a\r\nb\r\n")), true, false, true, {L"a", L"b"}},
      {"a line break alone is one empty line", MakeFile(image, Utf16Le(u"\r\n")), true, false, true, {L""}},
      {"empty lines inside stay", MakeFile(image, Utf16Le(u"a\r\n\r\nb")), true, false, true, {L"a", L"", L"b"}},
      {"only the mark gives no lines", MakeFile(image, Utf16Le(u"\uFEFF")), true, true, true, {}},
      {"a second mark is text", MakeFile(image, Utf16Le(u"\uFEFF\uFEFFa")), true, true, true, {L"\uFEFFa"}},
      {"sort ignores case and keeps equal lines in order",
       MakeFile(image, Utf16Le(u"b=1\r\nA=1\r\na=1\r\n0012h=x\r\n0012H=X\r\n0012=y")), true, true, true,
       {L"0012=y", L"0012h=x", L"0012H=X", L"A=1", L"a=1", L"b=1"}},
      {"keys of equal width sort numerically", MakeFile(image, Utf16Le(u"0100=c\r\n0020=b\r\n0003=a")), true, true,
       true, {L"0003=a", L"0020=b", L"0100=c"}},
      {"surrogate pairs and umlauts survive", MakeFile(image, Utf16Le(u"0001=Gr\u00fc\u00dfe \U0001F600")), true,
       true, true, {L"0001=Gr\u00fc\u00dfe \xD83D\xDE00"}},
  };
  for (const Case& c : cases) {
    for (bool viaFile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (viaFile ? " (file)" : " (memory)"));
      const LoadResult r = viaFile ? LoadViaFile(c.file, c.unscramble, c.sort) : LoadBytes(c.file, c.unscramble, c.sort);
      EXPECT_EQ(r.ok, c.ok);
      EXPECT_EQ(r.lines, c.ok ? c.lines : kSentinel);
    }
  }
}

TEST(LangBlock, MissingFileOrFolderLeavesTargetUnchanged) {
  TempDir dir;
  StringList target = kSentinel;
  EXPECT_FALSE(LoadLanguageBlock(W(dir / "missing.exe"), target, true, true));
  EXPECT_FALSE(LoadLanguageBlock(W(dir.path()), target, true, true));
  EXPECT_FALSE(LoadLanguageBlock(L"", target, true, true));
  // A name with a zero in it must not open the file named by its first part.
  WriteFile(dir / "a", MakeFile({}, Utf16Le(u"0001=x")));
  EXPECT_TRUE(LoadLanguageBlock(W(dir / "a"), target, true, true));
  target = kSentinel;
  EXPECT_FALSE(LoadLanguageBlock(W(dir / "a") + std::wstring(1, L'\0') + L"b", target, true, true));
  EXPECT_EQ(target, kSentinel);
}

TEST(LangBlock, NonAsciiFileName) {
  TempDir dir;
  const auto p = dir.path() / std::filesystem::u8path("Gr\xC3\xBC\xC3\x9F" "e Setup.exe");
  WriteFile(p, MakeFile(FakeImage(), Utf16Le(u"0005=&Weiter")));
  StringList target;
  ASSERT_TRUE(LoadLanguageBlock(W(p), target, true, true));
  EXPECT_EQ(target, StringList{L"0005=&Weiter"});
}

TEST(LangBlock, UnscramblingOneByteAppliesOnlyTheKey) {
  Bytes one = {static_cast<uint8_t>(0x41 ^ kLangBlockKey)};
  EXPECT_TRUE(DecodeLanguagePayload(one, true).empty());  // half a code unit: no text
  EXPECT_EQ(one, Bytes{0x41});

  Bytes two = Scrambled({0x41, 0x00});
  EXPECT_EQ(two[0], 0x41 ^ kLangBlockKey);
  EXPECT_EQ(two[1], 0x00 ^ two[0]);
  EXPECT_EQ(DecodeLanguagePayload(two, true), StringList{L"A"});
  Bytes none;
  EXPECT_TRUE(DecodeLanguagePayload(none, true).empty());
}

TEST(LangBlock, ScrambleXorsEachByteWithTheScrambledByteBefore) {
  const Bytes plain = Utf16Le(u"\uFEFF0038=Confirm");
  Bytes mine = plain;
  ScrambleLanguagePayload(mine);
  EXPECT_EQ(mine, Scrambled(plain));
  EXPECT_EQ(mine[0], 0xFF ^ 0xA7);
  EXPECT_NE(mine, plain);
}

TEST(LangBlock, WriterMakesWhatTheReaderReads) {
  const StringList lines = {L"0010=B", L"0010=A", L"0038=Confirm\\\\x", L"7011=#-Gr\u00fc\u00dfe"};
  Bytes block;
  ASSERT_TRUE(BuildLanguageBlock(lines, block));
  // Trailer: magic, version 1, total length including the trailer.
  ASSERT_GE(block.size(), 10u);
  const size_t t = block.size() - 10;
  EXPECT_EQ(std::string(block.begin() + t, block.begin() + t + 4), "LngB");
  EXPECT_EQ(block[t + 4], 1);
  EXPECT_EQ(block[t + 5], 0);
  const uint32_t total = block[t + 6] | (block[t + 7] << 8) | (block[t + 8] << 16) | (uint32_t(block[t + 9]) << 24);
  EXPECT_EQ(total, block.size());
  // Payload: byte-order mark, lines joined by CR LF, scrambled.
  Bytes payload(block.begin(), block.begin() + t);
  const Bytes expected = Scrambled(Utf16Le(u"\uFEFF0010=B\r\n0010=A\r\n0038=Confirm\\\\x\r\n7011=#-Gr\u00fc\u00dfe"));
  EXPECT_EQ(payload, expected);

  Bytes file = FakeImage();
  file.insert(file.end(), block.begin(), block.end());
  StringList stored, sorted;
  ASSERT_TRUE(LoadLanguageBlockFromMemory(file.data(), file.size(), stored, true, false));
  EXPECT_EQ(stored, lines);
  ASSERT_TRUE(LoadLanguageBlockFromMemory(file.data(), file.size(), sorted, true, true));
  EXPECT_EQ(sorted, (StringList{L"0010=A", L"0010=B", L"0038=Confirm\\\\x", L"7011=#-Gr\u00fc\u00dfe"}));

  Bytes empty;
  ASSERT_TRUE(BuildLanguageBlock({}, empty));
  EXPECT_EQ(empty.size(), 12u);  // the mark and the trailer
}

TEST(LangBlock, SortedBlockAnswersLookupsWithTheFirstLine) {
  // 0010=B then 0010=A in the block; after sorting a lookup of id 10 gives A.
  const Bytes file = MakeFile(FakeImage(), Utf16Le(u"0010=B\r\n0010=A"));
  StringList& texts = LangTexts();
  const StringList saved = texts;
  ASSERT_TRUE(LoadLanguageBlockFromMemory(file.data(), file.size(), texts, true, true));
  EXPECT_EQ(GetLangText(10, L"default"), L"A");
  texts = saved;
}

TEST(LangBlock, FindLanguageBlockForTheTool) {
  const Bytes image = FakeImage();
  Bytes block;
  ASSERT_TRUE(BuildLanguageBlock({L"0001=a"}, block));
  Bytes file = image;
  file.insert(file.end(), block.begin(), block.end());
  size_t offset = 0;
  ASSERT_TRUE(FindLanguageBlock(file.data(), file.size(), offset));
  EXPECT_EQ(offset, image.size());
  // The locator wants the magic: a version-1 trailer without it is left alone.
  const Bytes noMagic = MakeFile(image, Utf16Le(u"0001=a"), true, "XXXX", 1);
  EXPECT_FALSE(FindLanguageBlock(noMagic.data(), noMagic.size(), offset));
  const Bytes v2 = MakeFile(image, Utf16Le(u"0001=a"), true, "LngB", 2);
  EXPECT_TRUE(FindLanguageBlock(v2.data(), v2.size(), offset));
  const Bytes tooLong = MakeFile(image, Utf16Le(u"0001=a"), true, "LngB", 1, 100000);
  EXPECT_FALSE(FindLanguageBlock(tooLong.data(), tooLong.size(), offset));
  const Bytes tooShort = MakeFile(image, Utf16Le(u"0001=a"), true, "LngB", 1, 3);
  EXPECT_FALSE(FindLanguageBlock(tooShort.data(), tooShort.size(), offset));
  EXPECT_FALSE(FindLanguageBlock(image.data(), image.size(), offset));
  EXPECT_FALSE(FindLanguageBlock(nullptr, 0, offset));
  const Bytes onlyBlock = MakeFile({}, {});
  ASSERT_TRUE(FindLanguageBlock(onlyBlock.data(), onlyBlock.size(), offset));
  EXPECT_EQ(offset, 0u);
}

TEST(LangBlock, KeyIsSharedConstant) {
  EXPECT_EQ(kLangBlockKey, 0xA7);
  EXPECT_EQ(kLangBlockTrailerSize, 10u);
}
