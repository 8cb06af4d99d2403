// The maker's tool: catalogue parsing and the append / replace / dump / strip round trip.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include <sys/stat.h>

#include "langblock.h"
#include "lngtool_lib.h"
#include "test_helpers.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int code;
  std::string out, err;
};

ToolRun Tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunLngTool(args, out, err);
  return {code, out.str(), err.str()};
}

std::string Utf16File(const std::u16string& text, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += little ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

const StringList kLines = {L"0010=B", L"0010=A", L"0038=Confirm\\\\now", L"0012h=Gr\u00fc\u00dfe \xD83D\xDE00",
                           L"0005=a=b"};
const std::string kUtf8Text = "0010=B\n0010=A\r\n\r\n   \n0038=Confirm\\\\now\r0012h=Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n0005=a=b\n";
const std::u16string kUtf16Text = u"0010=B\r\n0010=A\r\n\r\n0038=Confirm\\\\now\r\n0012h=Gr\u00fc\u00dfe \U0001F600\r\n\t\r\n0005=a=b";

std::string DumpText(const StringList& lines) {
  std::string s;
  for (const auto& l : lines) s += WideToUtf8(l) + "\n";
  return s;
}

size_t FilesIn(const fs::path& dir) {
  size_t n = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

TEST(CatalogueText, EncodingsGiveTheSameLines) {
  const struct { const char* name; std::string bytes; } cases[] = {
      {"UTF-8", kUtf8Text},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + kUtf8Text},
      {"UTF-16 LE", Utf16File(kUtf16Text, true)},
      {"UTF-16 BE", Utf16File(kUtf16Text, false)},
  };
  for (const auto& c : cases) {
    StringList lines;
    std::string error;
    EXPECT_TRUE(ParseCatalogueText(c.bytes, lines, error)) << c.name << ": " << error;
    EXPECT_EQ(lines, kLines) << c.name;
  }
}

TEST(CatalogueText, ErrorsNameTheLine) {
  const struct { std::string bytes; const char* message; } cases[] = {
      {"0001=a\n\n0002 no equals\n", "line 3: no \"=\""},
      {"0001=a\r\n=value\r\n", "line 2: empty name"},
      {"0001=a\n0002=\xC3\n", "line 2: not valid UTF-8"},
      {"0001=\xFF\xFF" "a", "line 1: not valid UTF-8"},
      {std::string("0\x00" "0\x00", 4), "line 1: holds a zero"},  // UTF-16 without its mark
      {std::string("\xFF\xFE" "a\x00" "b", 5), "odd number of bytes"},
      {Utf16File(u"0001=a\r\nzwei", true), "line 2: no \"=\""},
  };
  for (const auto& c : cases) {
    StringList lines = {L"keep"};
    std::string error;
    EXPECT_FALSE(ParseCatalogueText(c.bytes, lines, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  StringList lines;
  std::string error;
  EXPECT_TRUE(ParseCatalogueText("", lines, error));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(ParseCatalogueText("\xEF\xBB\xBF\n\n", lines, error));
  EXPECT_TRUE(lines.empty());
}

TEST(LngTool, AppendReplaceDumpStrip) {
  TempDir dir;
  const fs::path exe = dir / "Setup.exe";
  const Bytes image = FakeImage();
  WriteFile(exe, image);
  fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  WriteFile(dir / "de.txt", kUtf8Text);
  WriteFile(dir / "en.txt", Utf16File(u"0005=&Next\r\n0038=Confirm", true));

  // append: the block reads back through the programs' own reader.
  ToolRun r = Tool({"append", U8(dir / "de.txt"), U8(exe)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(r.err.empty());
  Bytes file = ReadFile(exe);
  ASSERT_GT(file.size(), image.size());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin()));
  StringList stored;
  ASSERT_TRUE(LoadLanguageBlock(W(exe), stored, true, false));
  EXPECT_EQ(stored, kLines);
  const size_t firstSize = file.size();

  // dump: stored order, UTF-8, one line each.
  r = Tool({"dump", U8(exe)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, DumpText(kLines));

  // append again: the block is replaced, not stacked.
  r = Tool({"append", U8(dir / "en.txt"), U8(exe)});
  ASSERT_EQ(r.code, 0) << r.err;
  file = ReadFile(exe);
  Bytes expectedBlock;
  ASSERT_TRUE(BuildLanguageBlock({L"0005=&Next", L"0038=Confirm"}, expectedBlock));
  EXPECT_EQ(file.size(), image.size() + expectedBlock.size());
  EXPECT_TRUE(std::equal(expectedBlock.begin(), expectedBlock.end(), file.begin() + image.size()));
  EXPECT_NE(file.size(), firstSize);
  EXPECT_EQ(Tool({"dump", U8(exe)}).out, "0005=&Next\n0038=Confirm\n");

  // The same catalogue twice gives the same file.
  ASSERT_EQ(Tool({"append", U8(dir / "en.txt"), U8(exe)}).code, 0);
  EXPECT_EQ(ReadFile(exe), file);

  // strip: back to the image, byte for byte; again: nothing to do.
  r = Tool({"strip", U8(exe)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(ReadFile(exe), image);
  r = Tool({"strip", U8(exe)});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("no language block"), std::string::npos);
  EXPECT_EQ(ReadFile(exe), image);

  // dump without a block: a clear message and a failure code.
  r = Tool({"dump", U8(exe)});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("no language block"), std::string::npos);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);  // one line

  // Permissions survive the rewrite; no temporary file is left behind.
  EXPECT_EQ(fs::status(exe).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(FilesIn(dir.path()), 3u);
}

TEST(LngTool, EmptyCatalogueMakesAnEmptyBlock) {
  TempDir dir;
  WriteFile(dir / "p.exe", FakeImage());
  WriteFile(dir / "empty.txt", std::string("\n"));
  ASSERT_EQ(Tool({"append", U8(dir / "empty.txt"), U8(dir / "p.exe")}).code, 0);
  StringList lines = {L"old"};
  EXPECT_TRUE(LoadLanguageBlock(W(dir / "p.exe"), lines, true, true));
  EXPECT_TRUE(lines.empty());
  const ToolRun r = Tool({"dump", U8(dir / "p.exe")});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
}

TEST(LngTool, FailuresLeaveTheProgramFileAlone) {
  TempDir dir;
  const fs::path exe = dir / "p.exe";
  WriteFile(exe, FakeImage());
  WriteFile(dir / "bad.txt", std::string("0001=a\n0002=b\nkaputt\n"));
  ToolRun r = Tool({"append", U8(dir / "bad.txt"), U8(exe)});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.txt"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(exe), FakeImage());

  r = Tool({"append", U8(dir / "missing.txt"), U8(exe)});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
  WriteFile(dir / "ok.txt", std::string("0001=a\n"));
  r = Tool({"append", U8(dir / "ok.txt"), U8(dir / "missing.exe")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing.exe"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "missing.exe"));
  EXPECT_EQ(Tool({"strip", U8(dir / "missing.exe")}).code, 1);
  EXPECT_EQ(Tool({"dump", U8(dir / "missing.exe")}).code, 1);
  EXPECT_EQ(FilesIn(dir.path()), 3u);
}

TEST(LngTool, FileWithoutMagicIsNotTakenForABlock) {
  // Bytes that the programs' reader would accept (version 1) but that carry no "LngB" are
  // part of the image to the tool: append adds after them, strip leaves them.
  TempDir dir;
  const Bytes odd = MakeFile(FakeImage(), Utf16Le(u"0001=x"), true, "XXXX", 1);
  WriteFile(dir / "p.exe", odd);
  EXPECT_EQ(Tool({"strip", U8(dir / "p.exe")}).code, 0);
  EXPECT_EQ(ReadFile(dir / "p.exe"), odd);
  WriteFile(dir / "c.txt", std::string("0002=y\n"));
  ASSERT_EQ(Tool({"append", U8(dir / "c.txt"), U8(dir / "p.exe")}).code, 0);
  const Bytes now = ReadFile(dir / "p.exe");
  EXPECT_TRUE(std::equal(odd.begin(), odd.end(), now.begin()));
  EXPECT_EQ(Tool({"dump", U8(dir / "p.exe")}).out, "0002=y\n");
}

TEST(LngTool, Usage) {
  ToolRun r = Tool({});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--help"), std::string::npos);
  r = Tool({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("lngtool append <catalogue.txt> <program.exe>"), std::string::npos);
  EXPECT_NE(r.out.find("dump"), std::string::npos);
  EXPECT_NE(r.out.find("strip"), std::string::npos);
  EXPECT_EQ(Tool({"frobnicate"}).code, 2);
  EXPECT_EQ(Tool({"append", "only-one"}).code, 2);
  EXPECT_EQ(Tool({"dump"}).code, 2);
  EXPECT_EQ(Tool({"strip", "a", "b"}).code, 2);
}

#ifdef LNGTOOL_PROGRAM
// The built program itself, as a maker runs it.
TEST(LngTool, ProgramRunsFromTheShell) {
  TempDir dir;
  WriteFile(dir / "p.exe", FakeImage());
  WriteFile(dir / "c.txt", std::string("0001=eins\n0002=zwei\n"));
  const std::string tool = LNGTOOL_PROGRAM;
  const std::string q = "'";
  ASSERT_EQ(std::system((q + tool + "' append '" + U8(dir / "c.txt") + "' '" + U8(dir / "p.exe") + "' >/dev/null").c_str()), 0);
  std::FILE* p = popen((q + tool + "' dump '" + U8(dir / "p.exe") + "'").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(out, "0001=eins\n0002=zwei\n");
  EXPECT_NE(std::system((q + tool + "' dump '" + U8(dir / "c.txt") + "' 2>/dev/null").c_str()), 0);
  EXPECT_EQ(std::system((q + tool + "' --help >/dev/null").c_str()), 0);
}
#endif
