#include <gtest/gtest.h>

#include <map>

#include "uscript.h"

namespace {

// Writes down what a replay asks for, one text per call.
class Recorder : public ReplaySink {
 public:
  StringList log;
  void Progress(int position, int count) override {
    log.push_back(L"progress " + std::to_wstring(position) + L"/" + std::to_wstring(count));
  }
  void Move(const std::wstring& installed, const std::wstring& backup) override {
    log.push_back(L"move " + installed + L" <- " + backup);
  }
  void Delete(const std::wstring& file) override { log.push_back(L"delete " + file); }
  void DeleteRegKey(const std::wstring& key) override { log.push_back(L"regkey " + key); }
  void DelRen(const std::wstring& file) override { log.push_back(L"delren " + file); }
  void RemoveDir(const std::wstring& dir) override { log.push_back(L"rmdir " + dir); }
};

StringList Replay(const StringList& lines) {
  Recorder recorder;
  ReplayScript(lines, recorder);
  return recorder.log;
}

}  // namespace

TEST(ScriptWriter, AppendJoinsWordAndFields) {
  UninstallScript script;
  script.AppendHeader(L"C:\\Spiele\\Zelvora\\UnInstall\\");
  EXPECT_TRUE(script.Append(L"Move", {L"C:\\Spiele\\a.txt", L"C:\\Spiele\\UnInstall\\a.txt"}));
  EXPECT_TRUE(script.Append(L"Delete", {L""}));
  EXPECT_TRUE(script.Append(L"rmDir", {L"C:\\with blank\\"}));
  EXPECT_EQ(script.Lines(), (StringList{L"C:\\Spiele\\Zelvora\\UnInstall\\",
                                        L"Move;C:\\Spiele\\a.txt;C:\\Spiele\\UnInstall\\a.txt",
                                        L"Delete;", L"rmDir;C:\\with blank\\"}));
}

TEST(ScriptWriter, AppendRefusesWhatTheReaderWouldCut) {
  const struct {
    const wchar_t* word;
    std::initializer_list<std::wstring> fields;
  } cases[] = {
      {L"Delete", {L"C:\\a;b\\x.txt"}},
      {L"Move", {L"C:\\ok.txt", L"C:\\back;up.txt"}},
      {L"Delete", {L"C:\\x.txt\r\nDelRegKey;\\SOFTWARE\\"}},
      {L"Delete", {L"C:\\x\n.txt"}},
      {L"Delete", {L"C:\\x\r.txt"}},
      {L"Del;ete", {L"C:\\x.txt"}},
  };
  for (const auto& c : cases) {
    UninstallScript script;
    script.AppendHeader(L"H");
    EXPECT_FALSE(script.Append(c.word, c.fields)) << c.word;
    EXPECT_EQ(script.Lines(), StringList{L"H"}) << c.word;
  }
}

TEST(ScriptEncoding, AnsiWithCrLfAfterEveryLine) {
  EXPECT_EQ(EncodeScript({}), "");
  EXPECT_EQ(EncodeScript({L""}), "\r\n");
  EXPECT_EQ(EncodeScript({L"C:\\Gr\u00fc\u00dfe\\", L"Delete;C:\\\u20ac.txt"}),
            "C:\\Gr\xfc\xdf" "e\\\r\nDelete;C:\\\x80.txt\r\n");
}

TEST(ScriptEncoding, Utf8WithMarkWhenAnyLineLeavesTheCodePage) {
  const StringList lines = {L"C:\\Gr\u00fc\u00dfe\\", L"Delete;C:\\\u0416\\a.txt"};
  const std::string bytes = EncodeScript(lines);
  EXPECT_EQ(bytes, "\xEF\xBB\xBF" "C:\\Gr\xC3\xBC\xC3\x9F" "e\\\r\nDelete;C:\\\xD0\x96\\a.txt\r\n");
  EXPECT_EQ(DecodeScript(bytes), lines);
}

TEST(ScriptEncoding, FirstLineThatLooksLikeAMarkStillReadsBack) {
  for (const std::wstring& first : {std::wstring(L"\u00ff\u00fe"), std::wstring(L"\u00fe\u00ffx"),
                                    std::wstring(L"\u00ef\u00bb\u00bf\\")}) {
    const StringList lines = {first, L"Delete;C:\\a"};
    EXPECT_EQ(DecodeScript(EncodeScript(lines)), lines);
  }
}

TEST(ScriptDecoding, MarksAndLineEnds) {
  const struct {
    const char* name;
    std::string bytes;
    StringList lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "H\r\nDelete;a\r\n", {L"H", L"Delete;a"}},
      {"LF only", "H\nDelete;a\n", {L"H", L"Delete;a"}},
      {"CR only", "H\rDelete;a\r", {L"H", L"Delete;a"}},
      {"no end on last line", "H\r\nDelete;a", {L"H", L"Delete;a"}},
      {"mixed ends and empty lines", "H\n\r\n\rx\n\r", {L"H", L"", L"", L"x", L""}},
      {"one line end", "\r\n", {L""}},
      {"CR CR LF", "a\r\r\n", {L"a", L""}},
      {"ANSI without mark", "Gr\xc3\xbc\xdf" "e", {L"Gr\u00c3\u00bc\u00df" L"e"}},
      {"UTF-8 mark", "\xEF\xBB\xBFGr\xc3\xbc\xc3\x9f" "e\r\n", {L"Gr\u00fc\u00df" L"e"}},
      {"UTF-8 mark alone", "\xEF\xBB\xBF", {}},
      {"UTF-16 LE", std::string("\xFF\xFEH\0\r\0\n\0\x16\x04", 10), {L"H", L"\u0416"}},
      {"UTF-16 BE", std::string("\xFE\xFF\0H\0\r\x04\x16", 8), {L"H", L"\u0416"}},
      {"UTF-16 LE odd last byte", std::string("\xFF\xFEH\0I", 5), {L"H\uFFFD"}},
      {"UTF-16 BE mark and half a unit", std::string("\xFE\xFF\0", 3), {L"\uFFFD"}},
      {"UTF-16 LE lone CR", std::string("\xFF\xFE" "a\0\r\0b\0", 8), {L"a", L"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeScript(c.bytes), c.lines) << c.name;
}

TEST(ScriptFields, SplitTakesOneFieldOffTheFront) {
  const struct {
    const wchar_t* text;
    const wchar_t* field;
    const wchar_t* rest;
  } cases[] = {
      {L"Delete;C:\\a b\\x.txt", L"Delete", L"C:\\a b\\x.txt"},
      {L"Delete", L"Delete", L""},
      {L";x", L"", L"x"},
      {L"a;;b", L"a", L";b"},
      {L"a;", L"a", L""},
      {L"", L"", L""},
      {L" a ; b", L" a ", L" b"},
  };
  for (const auto& c : cases) {
    std::wstring text = c.text, field = L"old";
    SplitScriptField(text, field);
    EXPECT_EQ(field, c.field) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(ScriptFields, WordsMatchByCaseSensitivePrefixInTableOrder) {
  const struct {
    const wchar_t* word;
    ScriptCommand command;
  } cases[] = {
      {L"rmDir", ScriptCommand::RmDir},         {L"rmDirectory", ScriptCommand::RmDir},
      {L"RmDir", ScriptCommand::None},          {L"Move", ScriptCommand::Move},
      {L"Mover", ScriptCommand::Move},          {L"MOVE", ScriptCommand::None},
      {L"Delete", ScriptCommand::Delete},       {L"Deleted", ScriptCommand::Delete},
      {L"delete", ScriptCommand::None},         {L"DelRegKey", ScriptCommand::DelRegKey},
      {L"DelRegKeys", ScriptCommand::DelRegKey}, {L"DelRen", ScriptCommand::DelRen},
      {L"DelRename", ScriptCommand::DelRen},    {L"RenDel", ScriptCommand::None},
      {L"Del", ScriptCommand::None},            {L"DelRe", ScriptCommand::None},
      {L" Delete", ScriptCommand::None},        {L"", ScriptCommand::None},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchScriptWord(c.word), c.command) << c.word;
}

TEST(ScriptReplay, OrderFieldsAndSkippedLines) {
  const struct {
    const char* name;
    StringList lines;
    StringList log;
  } cases[] = {
      {"empty script", {}, {}},
      {"header only", {L"C:\\Z\\UnInstall\\"}, {}},
      {"command in the header is never run", {L"Delete;C:\\x"}, {}},
      {"header command skipped, next line runs",
       {L"Delete;C:\\x", L"Delete;C:\\y"},
       {L"progress 1/2", L"delete C:\\y"}},
      {"missing field is empty",
       {L"H", L"Delete", L"Move;C:\\a"},
       {L"progress 1/3", L"delete ", L"progress 2/3", L"move C:\\a <- "}},
      {"extra fields ignored, cut at the semicolon",
       {L"H", L"Delete;C:\\a;b.txt", L"Move;C:\\i;C:\\b;C:\\c"},
       {L"progress 1/3", L"delete C:\\a", L"progress 2/3", L"move C:\\i <- C:\\b"}},
      {"unknown words pass but count",
       {L"H", L"RenDel;C:\\src\\uninstall.exe", L"", L"delete;C:\\x", L"DelRen;C:\\f"},
       {L"progress 1/5", L"progress 2/5", L"progress 3/5", L"progress 4/5", L"delren C:\\f"}},
      {"prefix words act",
       {L"H", L"Deleted;C:\\x", L"DelRegKeys;\\SOFTWARE\\K\\"},
       {L"progress 1/3", L"delete C:\\x", L"progress 2/3", L"regkey \\SOFTWARE\\K\\"}},
      {"root key paths never reach the registry",
       {L"H", L"DelRegKey;", L"DelRegKey", L"DelRegKey;\\", L"DelRegKey;\\\\", L"DelRegKey;\\S\\"},
       {L"progress 1/6", L"progress 2/6", L"progress 3/6", L"progress 4/6", L"progress 5/6",
        L"regkey \\S\\"}},
      {"folders removed last, in reverse, nested inner first",
       {L"H", L"rmDir;C:\\A\\", L"rmDir;C:\\A\\B\\", L"Delete;C:\\A\\B\\f", L"rmDir;C:\\S\\"},
       {L"progress 1/5", L"progress 2/5", L"progress 3/5", L"delete C:\\A\\B\\f", L"progress 4/5",
        L"rmdir C:\\S\\", L"rmdir C:\\A\\B\\", L"rmdir C:\\A\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Replay(c.lines), c.log) << c.name;
}

TEST(ScriptReplay, ReadsAFileWithOtherLineEndsLikeCrLf) {
  const std::string crlf = "H\r\nMove;C:\\a;C:\\U\\a\r\nrmDir;C:\\U\\\r\n";
  const std::string lf = "H\nMove;C:\\a;C:\\U\\a\nrmDir;C:\\U\\";
  const std::string cr = "H\rMove;C:\\a;C:\\U\\a\rrmDir;C:\\U\\\r";
  const StringList expected = Replay(DecodeScript(crlf));
  EXPECT_EQ(expected, (StringList{L"progress 1/3", L"move C:\\a <- C:\\U\\a", L"progress 2/3",
                                  L"rmdir C:\\U\\"}));
  EXPECT_EQ(Replay(DecodeScript(lf)), expected);
  EXPECT_EQ(Replay(DecodeScript(cr)), expected);
}

TEST(ScriptReplay, ProgressRoundsHalvesToEven) {
  const int expected[] = {12, 25, 38, 50, 62, 75, 88};
  for (int i = 1; i < 8; ++i) EXPECT_EQ(ReplayProgressPercent(i, 8), expected[i - 1]) << i;
  EXPECT_EQ(ReplayProgressPercent(1, 40), 2);   // exactly 2.5
  EXPECT_EQ(ReplayProgressPercent(3, 40), 8);   // exactly 7.5
  EXPECT_EQ(ReplayProgressPercent(1, 3), 33);
  EXPECT_EQ(ReplayProgressPercent(199, 200), 100);  // 99.5 rounds to the even 100
}

TEST(ScriptFold, EarlierFoldersFirstThisRunNextEarlierCommandsLast) {
  UninstallScript second;
  second.AppendHeader(L"D\\UnInstall\\");
  for (const wchar_t* line : {L"rmDir;D\\new\\", L"Move;d\\A.TXT;D\\UnInstall\\a.txt", L"Move;D\\b;D\\UnInstall\\b",
                              L"Delete;D\\new\\c", L"DelRegKey;\\SOFTWARE\\K\\"}) {
    std::wstring rest = line, word, field;
    SplitScriptField(rest, word);
    SplitScriptField(rest, field);
    ASSERT_TRUE(rest.empty() ? second.Append(word, {field}) : second.Append(word, {field, rest}));
  }
  second.FoldInEarlier({L"D\\UnInstall\\", L"rmDir;D\\", L"Move;D\\a.txt;D\\UnInstall\\a.txt", L"Delete;D\\b",
                        L"DelRegKey;\\SOFTWARE\\K\\"});
  EXPECT_EQ(second.Lines(), (StringList{L"D\\UnInstall\\", L"rmDir;D\\", L"rmDir;D\\new\\", L"Move;D\\b;D\\UnInstall\\b",
                                       L"Delete;D\\new\\c", L"DelRegKey;\\SOFTWARE\\K\\",
                                       L"Move;D\\a.txt;D\\UnInstall\\a.txt", L"Delete;D\\b",
                                       L"DelRegKey;\\SOFTWARE\\K\\"}));

  // Nothing to take along: an empty or header-only earlier script.
  for (const StringList& earlier : {StringList{}, StringList{L"D\\UnInstall\\"}}) {
    UninstallScript run;
    run.AppendHeader(L"D\\UnInstall\\");
    ASSERT_TRUE(run.Append(L"Delete", {L"D\\x"}));
    run.FoldInEarlier(earlier);
    EXPECT_EQ(run.Lines(), (StringList{L"D\\UnInstall\\", L"Delete;D\\x"}));
  }
}

namespace {

// Files by path, and what installing and replaying do to them, for whole install-uninstall cycles.
using Files = std::map<std::wstring, std::string>;

class FileMachine : public ReplaySink {
 public:
  Files files;
  void Progress(int, int) override {}
  void Move(const std::wstring& installed, const std::wstring& backup) override {
    files.erase(installed);
    auto it = files.find(backup);
    if (it == files.end()) return;
    files[installed] = it->second;
    files.erase(backup);
  }
  void Delete(const std::wstring& file) override { files.erase(file); }
  void DeleteRegKey(const std::wstring&) override {}
  void DelRen(const std::wstring&) override {}
  void RemoveDir(const std::wstring&) override {}

  // An installation into D: a present file goes to its backup slot unless that is taken.
  UninstallScript Install(const Files& product) {
    UninstallScript script;
    script.AppendHeader(L"D\\U\\");
    for (const auto& [name, bytes] : product) {
      const std::wstring target = L"D\\" + name, backup = L"D\\U\\" + name;
      if (files.count(target)) {
        if (!files.count(backup)) Move(backup, target);
        EXPECT_TRUE(script.Append(L"Move", {target, backup}));
      } else {
        EXPECT_TRUE(script.Append(L"Delete", {target}));
      }
      files[target] = bytes;
    }
    return script;
  }
};

}  // namespace

// Installations one after the other into the same folder, each script taking the one before
// along, then one replay: the user's files are back as they were and no product file is left.
TEST(ScriptFold, OneReplayAfterSeveralInstallationsRestoresTheUsersFiles) {
  const Files v1{{L"a", "a1"}, {L"b", "b1"}, {L"c", "c1"}};
  const Files v2{{L"a", "a2"}, {L"c", "c2"}, {L"d", "d2"}};  // b dropped, d new
  const struct {
    const char* name;
    Files user;                      // before the first installation, below D
    std::vector<Files> products;     // installed in this order
    std::vector<std::wstring> gone;  // deleted by the user after the first installation
    Files expected;                  // after the one replay
  } cases[] = {
      {"one installation", {{L"D\\a", "mine"}}, {v1}, {}, {{L"D\\a", "mine"}}},
      {"same version twice", {{L"D\\a", "mine"}, {L"D\\x", "other"}}, {v1, v1}, {},
       {{L"D\\a", "mine"}, {L"D\\x", "other"}}},
      {"newer version over older", {{L"D\\a", "mine"}, {L"D\\d", "my d"}}, {v1, v2}, {},
       {{L"D\\a", "mine"}, {L"D\\d", "my d"}}},
      {"three installations", {{L"D\\b", "my b"}}, {v1, v2, v1}, {}, {{L"D\\b", "my b"}}},
      {"installed files deleted in between", {{L"D\\a", "mine"}}, {v1, v2}, {L"D\\a", L"D\\c"},
       {{L"D\\a", "mine"}}},
      // The user gave the backup up; the second run's move did happen, but the line that records it
      // cannot tell, so the first run's copy stays. A leftover, but nothing of the user's is lost.
      {"backup deleted in between", {{L"D\\a", "mine"}}, {v1, v1}, {L"D\\U\\a"}, {{L"D\\a", "a1"}}},
  };
  for (const auto& c : cases) {
    FileMachine machine;
    machine.files = c.user;
    UninstallScript script = machine.Install(c.products[0]);
    for (const std::wstring& path : c.gone) machine.files.erase(path);
    for (size_t i = 1; i < c.products.size(); ++i) {
      UninstallScript next = machine.Install(c.products[i]);
      next.FoldInEarlier(script.Lines());
      script = std::move(next);
    }
    ReplayScript(DecodeScript(EncodeScript(script.Lines())), machine);
    const Files& expected = c.expected;
    EXPECT_EQ(machine.files, expected) << c.name;
  }
}
