#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "uscript.h"

namespace {

// Writes down what a replay asks for, one text per call. Paths in Failing fail as often as told;
// paths beginning with "X:" are outside the installation.
class Recorder : public ReplaySink {
 public:
  StringList log;
  std::map<std::wstring, int> failing;
  void Progress(int position, int count) override {
    log.push_back(L"progress " + std::to_wstring(position) + L"/" + std::to_wstring(count));
  }
  StepResult Move(const std::wstring& installed, const std::wstring& backup) override {
    log.push_back(L"move " + installed + L" <- " + backup);
    return Outcome(installed);
  }
  StepResult Delete(const std::wstring& file) override {
    log.push_back(L"delete " + file);
    return Outcome(file);
  }
  StepResult DeleteRegKey(const std::wstring& key) override {
    log.push_back(L"regkey " + key);
    return Outcome(key);
  }
  StepResult DelRen(const std::wstring& file) override {
    log.push_back(L"delren " + file);
    return Outcome(file);
  }
  StepResult RemoveDir(const std::wstring& dir) override {
    log.push_back(L"rmdir " + dir);
    return Outcome(dir);
  }

 private:
  StepResult Outcome(const std::wstring& path) {
    if (path.rfind(L"X:", 0) == 0) return StepResult::Outside(L"outside");
    auto it = failing.find(path);
    if (it == failing.end() || it->second == 0) return StepResult::Ok();
    --it->second;
    return StepResult::Fail(L"in use");
  }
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
      {"prefix words act; keys go after the files",
       {L"H", L"DelRegKeys;\\SOFTWARE\\K\\", L"Deleted;C:\\x"},
       {L"progress 1/3", L"progress 2/3", L"delete C:\\x", L"regkey \\SOFTWARE\\K\\"}},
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

// A line that fails is tried again after the others; the keys go only when nothing fails, so
// that the product stays registered for another run. Folders go either way (only empty ones).
TEST(ScriptReplay, FailuresAreRetriedOnceAndKeepTheKeys) {
  const StringList script = {L"H",
                             L"rmDir;C:\\P\\",
                             L"DelRegKey;\\SOFTWARE\\K\\",
                             L"Delete;C:\\P\\a",
                             L"Move;C:\\P\\b;C:\\P\\U\\b",
                             L"Delete;X:\\elsewhere",
                             L"Delete;C:\\P\\c",
                             L"Delete;X:\\elsewhere"};
  const struct {
    const char* name;
    std::map<std::wstring, int> failing;
    StringList tail;  // the log after the first pass
    std::vector<ReplayProblem> failed;
  } cases[] = {
      {"nothing fails", {}, {L"regkey \\SOFTWARE\\K\\", L"rmdir C:\\P\\"}, {}},
      {"fails once, the retry succeeds",
       {{L"C:\\P\\a", 1}},
       {L"delete C:\\P\\a", L"regkey \\SOFTWARE\\K\\", L"rmdir C:\\P\\"},
       {}},
      {"fails twice: listed, the key stays",
       {{L"C:\\P\\a", 2}, {L"C:\\P\\b", 1}},
       {L"delete C:\\P\\a", L"move C:\\P\\b <- C:\\P\\U\\b", L"rmdir C:\\P\\"},
       {{L"Delete;C:\\P\\a", L"in use"}}},
      {"a key that cannot go is listed",
       {{L"\\SOFTWARE\\K\\", 1}},
       {L"regkey \\SOFTWARE\\K\\", L"rmdir C:\\P\\"},
       {{L"DelRegKey;\\SOFTWARE\\K\\", L"in use"}}},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    recorder.failing = c.failing;
    const ReplayReport report = ReplayScript(script, recorder);
    const StringList firstPass = {L"progress 1/8", L"progress 2/8", L"progress 3/8", L"delete C:\\P\\a",
                                  L"progress 4/8", L"move C:\\P\\b <- C:\\P\\U\\b", L"progress 5/8",
                                  L"delete X:\\elsewhere", L"progress 6/8", L"delete C:\\P\\c",
                                  L"progress 7/8", L"delete X:\\elsewhere"};
    StringList expected = firstPass;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(recorder.log, expected) << c.name;
    EXPECT_EQ(report.failed, c.failed) << c.name;
    EXPECT_EQ(report.Complete(), c.failed.empty()) << c.name;
    // The same line twice is listed once.
    EXPECT_EQ(report.passedOver, (std::vector<ReplayProblem>{{L"Delete;X:\\elsewhere", L"outside"}})) << c.name;
    EXPECT_EQ(report.folders, StringList{L"C:\\P\\"}) << c.name;
  }
}

TEST(ScriptJournal, ContinueAppendAndRetractReachTheWriter) {
  struct Log : ScriptWriter {
    StringList written;
    bool refuse = false;
    void Write(const std::wstring& line) override {
      if (refuse) throw std::runtime_error("disk full");
      written.push_back(line);
    }
    void Unwrite() override { written.push_back(L"<unwrite>"); }
  } log;
  UninstallScript script;
  script.ContinueFrom({L"D\\UnInstall\\", L"Delete;D\\a"});
  script.AttachWriter(&log);
  ASSERT_TRUE(script.Append(L"Move", {L"D\\b", L"D\\UnInstall\\b"}));
  script.RetractLast();
  ASSERT_TRUE(script.Append(L"Delete", {L"D\\c"}));
  EXPECT_FALSE(script.Append(L"Delete", {L"D\\semi;colon"}));
  log.refuse = true;
  EXPECT_THROW((void)script.Append(L"Delete", {L"D\\d"}), std::runtime_error);
  EXPECT_EQ(log.written, (StringList{L"Move;D\\b;D\\UnInstall\\b", L"<unwrite>", L"Delete;D\\c"}));
  EXPECT_EQ(script.Lines(), (StringList{L"D\\UnInstall\\", L"Delete;D\\a", L"Delete;D\\c"}));
}

TEST(ScriptEncoding, LinesEncodedOneByOneMatchTheWholeFile) {
  const StringList ansi = {L"C:\\Gr\u00fc\u00dfe\\", L"Delete;C:\\a"};
  const StringList utf8 = {L"C:\\Gr\u00fc\u00dfe\\", L"Delete;C:\\\u0416"};
  for (const StringList& lines : {ansi, utf8}) {
    const ScriptCoding coding = ChooseScriptCoding(lines);
    std::string bytes = ScriptPreamble(coding), line;
    for (const std::wstring& text : lines) {
      EXPECT_TRUE(EncodeScriptLine(text, coding, line));
      bytes += line;
    }
    EXPECT_EQ(bytes, EncodeScript(lines));
  }
  EXPECT_EQ(ChooseScriptCoding(ansi), ScriptCoding::Ansi);
  std::string line;
  EXPECT_FALSE(EncodeScriptLine(L"Delete;C:\\\u0416", ScriptCoding::Ansi, line));
}

namespace {

// Files by path, and what installing and replaying do to them, for whole install-uninstall
// cycles. Paths are upper-case already, as the installation compares them.
using Files = std::map<std::wstring, std::string>;

class FileMachine : public ReplaySink {
 public:
  Files files;
  void Progress(int, int) override {}
  StepResult Move(const std::wstring& installed, const std::wstring& backup) override {
    auto it = files.find(backup);
    if (it == files.end()) return StepResult::Ok();
    files[installed] = it->second;
    files.erase(backup);
    return StepResult::Ok();
  }
  StepResult Delete(const std::wstring& file) override {
    files.erase(file);
    return StepResult::Ok();
  }
  StepResult DeleteRegKey(const std::wstring&) override { return StepResult::Ok(); }
  StepResult DelRen(const std::wstring&) override { return StepResult::Ok(); }
  StepResult RemoveDir(const std::wstring&) override { return StepResult::Ok(); }

  // An installation into D that goes on from Earlier's script: a file the script already undoes
  // is the product's and is replaced; any other present file goes to its backup slot first.
  UninstallScript Install(const Files& product, const StringList& earlier) {
    UninstallScript script;
    if (earlier.empty())
      script.AppendHeader(L"D\\U\\");
    else
      script.ContinueFrom(earlier);
    std::set<std::wstring> owned;
    for (const std::wstring& text : earlier) {
      const ScriptLine line = ParseScriptLine(text);
      if (line.command == ScriptCommand::Delete) owned.insert(line.first);
      if (line.command == ScriptCommand::Move && files.count(line.second)) owned.insert(line.first);
    }
    for (const auto& [name, bytes] : product) {
      const std::wstring target = L"D\\" + name, backup = L"D\\U\\" + name;
      if (owned.count(target)) {
      } else if (files.count(target)) {
        EXPECT_FALSE(files.count(backup)) << "a taken backup slot stops the run";
        EXPECT_TRUE(script.Append(L"Move", {target, backup}));
        files[backup] = files[target];
      } else {
        EXPECT_TRUE(script.Append(L"Delete", {target}));
      }
      files[target] = bytes;
    }
    return script;
  }
};

}  // namespace

// Installations one after the other into the same folder, each going on from the script before,
// then one replay: the user's files are back as they were and no product file is left.
TEST(ScriptFold, OneReplayAfterSeveralInstallationsRestoresTheUsersFiles) {
  const Files v1{{L"A", "a1"}, {L"B", "b1"}, {L"C", "c1"}};
  const Files v2{{L"A", "a2"}, {L"C", "c2"}, {L"D", "d2"}};  // b dropped, d new
  const struct {
    const char* name;
    Files user;                      // before the first installation, below D
    std::vector<Files> products;     // installed in this order
    std::vector<std::wstring> gone;  // deleted by the user after the first installation
    Files expected;                  // after the one replay
  } cases[] = {
      {"one installation", {{L"D\\A", "mine"}}, {v1}, {}, {{L"D\\A", "mine"}}},
      {"same version twice", {{L"D\\A", "mine"}, {L"D\\X", "other"}}, {v1, v1}, {},
       {{L"D\\A", "mine"}, {L"D\\X", "other"}}},
      {"newer version over older", {{L"D\\A", "mine"}, {L"D\\D", "my d"}}, {v1, v2}, {},
       {{L"D\\A", "mine"}, {L"D\\D", "my d"}}},
      {"three installations", {{L"D\\B", "my b"}}, {v1, v2, v1}, {}, {{L"D\\B", "my b"}}},
      {"installed files deleted in between", {{L"D\\A", "mine"}}, {v1, v2}, {L"D\\A", L"D\\C"},
       {{L"D\\A", "mine"}}},
      // The user gave the backup up: the product's copy that the second run found is taken for
      // the user's and comes back. A leftover, but nothing of the user's is lost.
      {"backup deleted in between", {{L"D\\A", "mine"}}, {v1, v1}, {L"D\\U\\A"}, {{L"D\\A", "a1"}}},
  };
  for (const auto& c : cases) {
    FileMachine machine;
    machine.files = c.user;
    UninstallScript script = machine.Install(c.products[0], {});
    for (const std::wstring& path : c.gone) machine.files.erase(path);
    for (size_t i = 1; i < c.products.size(); ++i) script = machine.Install(c.products[i], script.Lines());
    // Once to the end, and once more after that: the second replay changes nothing.
    for (int run = 0; run < 2; ++run) {
      EXPECT_TRUE(ReplayScript(DecodeScript(EncodeScript(script.Lines())), machine).Complete());
      EXPECT_EQ(machine.files, c.expected) << c.name << ", replay " << run + 1;
    }
  }
}
