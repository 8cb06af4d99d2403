// The replay of small scripts on real files, folders and registry keys.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "application.h"
#include "errors.h"
#include "forms_test_util.h"
#include "uSetupUninstall.h"
#include "uninstall_fixture.h"
#include "winhandles.h"

namespace {

const std::wstring kTestBase = L"SOFTWARE\\ZvUninstallTest";
const std::wstring kSentinel = kTestBase + L"\\Sentinel";
const COLORREF kGreen = RGB(0, 128, 0);
const COLORREF kRed = RGB(255, 0, 0);

// A key with a value, below HKEY_LOCAL_MACHINE in the programs' view.
void CreateKey(const std::wstring& key) { zv::test::WriteRegString(HKEY_LOCAL_MACHINE, key, L"Value", L"x"); }

struct FileSetup {
  const wchar_t* path;  // below the scratch folder; ending in "\" makes a folder
  const char* content;
  bool readOnly;
};

// After the replay: the path is absent (content null) or holds exactly Content.
struct FileAfter {
  const wchar_t* path;
  const char* content;
};

struct KeyAfter {
  const wchar_t* key;  // below the test base
  bool exists;
};

struct ReplayCase {
  const char* name;
  std::vector<FileSetup> files;
  std::vector<const wchar_t*> keys;  // created below the test base, with a value
  // {D} the scratch folder, {U} the uninstaller's folder {D}UnInstall\, {K} the test base as a
  // script key path, {X} the running test program.
  std::wstring script;
  ScriptEncoding encoding;
  std::vector<FileAfter> after;
  std::vector<KeyAfter> keysAfter;
  // Texts the dialog after the replay shows: the lines that failed or were passed over. A replay
  // without failures ends green; with one, red.
  std::vector<const wchar_t*> listed = {};
  bool complete = true;
};

std::wstring Expand(std::wstring text, const std::wstring& d) {
  const std::pair<std::wstring, std::wstring> fields[] = {
      {L"{U}", d + L"UnInstall\\"},
      {L"{D}", d},
      {L"{K}", L"\\" + kTestBase + L"\\"},
      {L"{X}", Application.ExeName()},
  };
  for (const auto& [from, to] : fields)
    for (size_t at = text.find(from); at != std::wstring::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  return text;
}

const std::vector<ReplayCase>& Cases() {
  static const std::vector<ReplayCase> cases = {
      {"header only", {{L"a.txt", "a", false}}, {L"A"}, L"{U}\r\n", ScriptEncoding::Ansi,
       {{L"a.txt", "a"}}, {{L"A", true}}},
      {"empty file", {{L"a.txt", "a", false}}, {}, L"", ScriptEncoding::Ansi, {{L"a.txt", "a"}}, {}},
      {"a command in line 1 is never carried out",
       {{L"a.txt", "a", false}}, {L"A"}, L"Delete;{D}a.txt\r\nDelRegKeyX;{K}B\\\r\n", ScriptEncoding::Ansi,
       {{L"a.txt", "a"}}, {{L"A", true}}},
      {"words match by prefix, letter case significant",
       {{L"a.txt", "a", false}, {L"b.txt", "b", false}, {L"c.txt", "c", false}, {L"e\\", "", false},
        {L"f\\", "", false}},
       {L"A", L"B"},
       L"{U}\r\nDeleteNow;{D}a.txt\r\ndelete;{D}b.txt\r\nDELETE;{D}c.txt\r\nrmDirectory;{D}e\\\r\n"
       L"RMDIR;{D}f\\\r\nDelRegKeyX;{K}A\\\r\ndelregkey;{K}B\\\r\n",
       ScriptEncoding::Ansi,
       {{L"a.txt", nullptr}, {L"b.txt", "b"}, {L"c.txt", "c"}, {L"e", nullptr}, {L"f\\", ""}},
       {{L"A", false}, {L"B", true}}},
      {"fields missing or extra: nothing named, nothing done",
       {{L"a.txt", "a", false}, {L"b.txt", "b", false}, {L"m.txt", "m", false}}, {L"A"},
       L"{U}\r\nDelete\r\nDelete;\r\nDelete;{D}a.txt;{D}b.txt\r\nMove;{D}m.txt\r\nDelRegKey\r\nrmDir\r\n"
       L"DelRen\r\n\r\nSomething else;{D}b.txt\r\n",
       ScriptEncoding::Ansi, {{L"a.txt", nullptr}, {L"b.txt", "b"}, {L"m.txt", "m"}}, {{L"A", true}},
       {L"Delete (kein", L"{D}m.txt (kein", L"rmDir (kein"}},
      {"a field is cut at the next \";\"", {{L"a", "a", false}, {L"a;b.txt", "ab", false}}, {},
       L"{U}\r\nDelete;{D}a;b.txt\r\n", ScriptEncoding::Ansi, {{L"a", nullptr}, {L"a;b.txt", "ab"}}, {}},
      {"LF-only line ends", {{L"a.txt", "a", false}, {L"b.txt", "b", false}}, {},
       L"{U}\nDelete;{D}a.txt\nDelete;{D}b.txt\n", ScriptEncoding::Ansi, {{L"a.txt", nullptr}, {L"b.txt", nullptr}}, {}},
      {"CR-only line ends", {{L"a.txt", "a", false}, {L"b.txt", "b", false}}, {},
       L"{U}\rDelete;{D}a.txt\rDelete;{D}b.txt", ScriptEncoding::Ansi, {{L"a.txt", nullptr}, {L"b.txt", nullptr}}, {}},
      {"ANSI code page without byte-order mark", {{L"Z\u00f6lle.txt", "z", false}}, {},
       L"{U}\r\nDelete;{D}Z\u00f6lle.txt\r\n", ScriptEncoding::Ansi, {{L"Z\u00f6lle.txt", nullptr}}, {}},
      {"UTF-8 byte-order mark", {{L"\u017delva-\u0436\u0443\u043a.txt", "z", false}}, {},
       L"{U}\r\nDelete;{D}\u017delva-\u0436\u0443\u043a.txt\r\n", ScriptEncoding::Utf8Bom,
       {{L"\u017delva-\u0436\u0443\u043a.txt", nullptr}}, {}},
      {"UTF-16 LE byte-order mark", {{L"\u017delva-\u0436\u0443\u043a.txt", "z", false}}, {},
       L"{U}\r\nDelete;{D}\u017delva-\u0436\u0443\u043a.txt\r\n", ScriptEncoding::Utf16Le,
       {{L"\u017delva-\u0436\u0443\u043a.txt", nullptr}}, {}},
      {"UTF-16 BE byte-order mark", {{L"\u017delva-\u0436\u0443\u043a.txt", "z", false}}, {},
       L"{U}\r\nDelete;{D}\u017delva-\u0436\u0443\u043a.txt\r\n", ScriptEncoding::Utf16Be,
       {{L"\u017delva-\u0436\u0443\u043a.txt", nullptr}}, {}},
      {"Move puts the backup back, also over a read-only installed file",
       {{L"m.txt", "new", false}, {L"UnInstall\\sub\\m.txt", "old", false},
        {L"r.txt", "new", true}, {L"UnInstall\\r.txt", "old", false}},
       {}, L"{U}\r\nMove;{D}m.txt;{U}sub\\m.txt\r\nMove;{D}r.txt;{U}r.txt\r\n", ScriptEncoding::Ansi,
       {{L"m.txt", "old"}, {L"UnInstall\\sub\\m.txt", nullptr}, {L"r.txt", "old"}, {L"UnInstall\\r.txt", nullptr}}, {}},
      // An earlier run put the user's file back already, or the backup was never made.
      {"Move without its backup leaves the file at its place",
       {{L"m.txt", "mine", false}, {L"r.txt", "mine", true}}, {},
       L"{U}\r\nMove;{D}m.txt;{U}m.txt\r\nMove;{D}r.txt;{U}r.txt\r\n", ScriptEncoding::Ansi,
       {{L"m.txt", "mine"}, {L"r.txt", "mine"}}, {}},
      {"Delete leaves a read-only file and says so", {{L"r.txt", "r", true}, {L"w.txt", "w", false}}, {L"A"},
       L"{U}\r\nDelete;{D}r.txt\r\nDelete;{D}w.txt\r\nDelRegKey;{K}A\\\r\n", ScriptEncoding::Ansi,
       {{L"r.txt", "r"}, {L"w.txt", nullptr}}, {{L"A", true}}, {L"{D}r.txt ("}, false},
      {"nested rmDir lines go inner first; folders holding files stay",
       {{L"x\\y\\z\\", "", false}, {L"full\\keep.txt", "k", false}, {L"full\\inner\\", "", false}}, {},
       L"{U}\r\nrmDir;{D}x\\\r\nrmDir;{D}full\\\r\nrmDir;{D}x\\y\\\r\nrmDir;{D}full\\inner\\\r\nrmDir;{D}x\\y\\z\\\r\n",
       ScriptEncoding::Ansi, {{L"x", nullptr}, {L"full\\keep.txt", "k"}, {L"full\\inner", nullptr}}, {}},
      {"DelRegKey deletes the key it names with everything below it",
       {}, {L"Product", L"Product\\Sub\\Deeper", L"Product\\Other", L"ProductLonger"},
       L"{U}\r\nDelRegKey;{K}Product\\\r\n", ScriptEncoding::Ansi, {},
       {{L"Product", false}, {L"ProductLonger", true}, {L"", true}}},
      {"DelRegKey of the root, empty or backslashes, deletes nothing", {}, {L"A"},
       L"{U}\r\nDelRegKey;\r\nDelRegKey;\\\r\nDelRegKey;\\\\\r\nDelRegKey\r\n", ScriptEncoding::Ansi, {},
       {{L"A", true}}},
      {"DelRen renames and deletes; a file of the .ren name is no one's to delete",
       {{L"a.txt", "a", false}, {L"b.txt", "b", false}, {L"b.txt.ren", "old", false}}, {},
       L"{U}\r\nDelRen;{D}a.txt\r\nDelRen;{D}b.txt\r\nDelRen;{D}gone.txt\r\n", ScriptEncoding::Ansi,
       {{L"a.txt", nullptr}, {L"a.txt.ren", nullptr}, {L"b.txt", "b"}, {L"b.txt.ren", "old"}}, {}, {L"{D}b.txt ("},
       false},
      {"the script, the language file and the program itself stay, however named",
       {{L"a.txt", "a", false}}, {},
       L"{U}\r\nDelete;{U}uninstall.dat\r\nDelete;{U}UNINSTALL.ENU\r\nDelete;{X}\r\n"
       L"Move;{U}uninstall.enu;{D}a.txt\r\nMove;{D}a.txt;{U}uninstall.dat\r\nDelRen;{U}uninstall.dat\r\n"
       L"Delete;{D}UnInstall\\..\\UnInstall\\uninstall.dat\r\nDelete;{U}uninstall.dat::$DATA\r\n"
       L"Delete;{D}UnInstall\\\\uninstall.enu\r\n",
       ScriptEncoding::Ansi, {{L"a.txt", "a"}}, {}, {L"{U}uninstall.dat (eine Datei des Deinstallationsprogramms",
       L"{X} (au\u00dferhalb", L"{U}uninstall.dat::$DATA (kein einfacher Pfad"}},
      {"paths that are not absolute are passed over",
       {{L"rel.txt", "r", false}, {L"bak.txt", "b", false}, {L"m.txt", "m", false}, {L"reldir\\", "", false}}, {},
       L"{U}\r\nDelete;rel.txt\r\nDelRen;rel.txt\r\nMove;rel.txt;{D}bak.txt\r\nMove;{D}m.txt;bak.txt\r\nrmDir;reldir\r\n",
       ScriptEncoding::Ansi, {{L"rel.txt", "r"}, {L"bak.txt", "b"}, {L"m.txt", "m"}, {L"reldir\\", ""}}, {},
       {L"rel.txt (kein", L"reldir (kein"}},
      // A script changed by someone else must not reach the rest of the machine.
      {"lines outside the installation are passed over and listed",
       {{L"a.txt", "a", false}, {L"sub\\b.txt", "b", false}}, {L"A"},
       L"{U}\r\nDelete;C:\\windows\\win.ini\r\nDelete;\\\\server\\share\\x.txt\r\nDelete;\\\\?\\{D}a.txt\r\n"
       L"Delete;{D}sub\\..\\..\\outside.txt\r\nDelete;{D}sub/../a.txt\r\nDelete;{D}sub\\b.txt.\r\n"
       L"DelRegKey;\\SOFTWARE\\Microsoft\\\r\nDelRegKey;{K}A\\\r\nDelRegKey;\\SOFTWARE\\\\ZvUninstallTest\\\r\n"
       L"rmDir;C:\\windows\\\r\n",
       ScriptEncoding::Ansi, {{L"a.txt", "a"}, {L"sub\\b.txt", "b"}}, {{L"A", false}},
       {L"C:\\windows\\win.ini (au\u00dferhalb", L"\\\\server\\share\\x.txt (kein", L"\\\\?\\", L"outside.txt (kein",
        L"sub/../a.txt (kein", L"b.txt. (kein", L"\\SOFTWARE\\Microsoft\\ (kein Schl\u00fcssel",
        L"\\SOFTWARE\\\\ZvUninstallTest\\ (kein Schl\u00fcssel", L"C:\\windows\\ (au\u00dferhalb"}},
  };
  return cases;
}

class Replay : public UninstallForm {
 protected:
  void SetUp() override {
    UninstallForm::SetUp();
    DeleteRegTree(HKEY_LOCAL_MACHINE, kTestBase);
    ShowAndActivate();
  }
  void TearDown() override {
    DeleteRegTree(HKEY_LOCAL_MACHINE, kTestBase);
    UninstallForm::TearDown();
  }

  // The end actions: progress back to 0, Next enabled as "&Schließen", Cancel disabled, the
  // result in bold green or red, and step 0.
  void ExpectEnd(bool success) {
    TfmSetupMain& f = F();
    EXPECT_EQ(SetupStep, 0);
    EXPECT_EQ(f.pgFortschritt->Position(), 0);
    EXPECT_TRUE(f.btWeiter->Enabled());
    EXPECT_EQ(f.btWeiter->Caption(), L"&Schließen");
    EXPECT_FALSE(f.btAbbrechen->Enabled());
    EXPECT_FALSE(f.btBack->Enabled());
    EXPECT_TRUE(f.laStep3->Font().bold);
    EXPECT_EQ(ColorToRGB(f.laStep3->Font().color), success ? kGreen : kRed);
    EXPECT_EQ(f.laStep3->Caption(), success ? L"Deinstallation von \"Zelvora Demo\" erfolgreich"
                                            : L"Fehler bei der Deinstallation");
    EXPECT_EQ(f.leFortschritt->EditLabel()->Caption(), L"Deinstalliere Zelvora Demo");
  }

  // The same end as the replay tells it to its view.
  static void ExpectEnd(const RecordingUninstallView& view, bool success) {
    EXPECT_TRUE(view.held);
    EXPECT_EQ(view.step, 0);
    EXPECT_EQ(view.ends, 1);
    EXPECT_EQ(view.success, success);
    EXPECT_EQ(view.nextCaption, L"&Schlie\u00dfen");
    EXPECT_EQ(view.result, success ? L"Deinstallation von \"Zelvora Demo\" erfolgreich" : L"Fehler bei der Deinstallation");
    EXPECT_EQ(view.progressLabel, L"Deinstalliere Zelvora Demo");
  }

  void StartOnProgressPage() {
    SetupStep = 2;
    F().ShowStep();
  }

  // The test's keys instead of the product's; no start menu, no desktop.
  static ReplayScope TestScope() {
    ReplayScope scope;
    scope.keys = {L"\\" + kTestBase + L"\\"};
    return scope;
  }
};

}  // namespace

TEST_F(Replay, ScriptsOnFilesFoldersAndKeys) {
  for (const ReplayCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch(L"replay");
    const std::wstring d = scratch.path();
    const std::wstring u = d + L"UnInstall\\";
    CreateDirectoryW(u.c_str(), nullptr);
    WriteFileBytes(u + L"uninstall.enu", "language");
    for (const FileSetup& f : c.files) {
      const std::wstring path = d + f.path;
      // Every folder on the way, then the file.
      for (size_t at = path.find(L'\\', d.size()); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
      if (path.back() == L'\\') continue;
      WriteFileBytes(path, f.content);
      if (f.readOnly) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    CreateKey(kSentinel);
    for (const wchar_t* key : c.keys) CreateKey(kTestBase + L"\\" + key);
    const std::string script = EncodeText(Expand(c.script, d), c.encoding);
    WriteFileBytes(u + L"uninstall.dat", script);

    // Relative paths would act on the current folder: make it the scratch folder.
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    SetCurrentDirectoryW(d.c_str());
    RecordingUninstallView view;
    ReplayUninstallScript(view, u, TestScope());
    SetCurrentDirectoryW(previous);

    ExpectEnd(view, c.complete);
    EXPECT_TRUE(view.questions.empty());
    // The bar only moves forward, one step and one look for messages per line.
    EXPECT_TRUE(std::is_sorted(view.positions.begin(), view.positions.end()));
    EXPECT_EQ(view.pumps, int(view.positions.size()));
    EXPECT_EQ(view.problems.size(), c.listed.empty() ? 0u : 1u) << testing::PrintToString(view.problems);
    const std::wstring listing = view.problems.empty() ? std::wstring() : view.problems[0];
    for (const wchar_t* text : c.listed)
      EXPECT_NE(listing.find(Expand(text, d)), std::wstring::npos)
          << testing::PrintToString(Expand(text, d)) << " not in " << testing::PrintToString(listing);
    for (const FileAfter& f : c.after) {
      if (!f.content) {
        EXPECT_FALSE(PathExists(d + f.path)) << "still there: " << testing::PrintToString(std::wstring(f.path));
      } else if (std::wstring(f.path).back() == L'\\') {
        EXPECT_TRUE(PathExists(d + f.path)) << "folder gone: " << testing::PrintToString(std::wstring(f.path));
      } else {
        const std::optional<std::string> bytes = ReadFileIfThere(d + f.path);
        EXPECT_TRUE(bytes) << "gone: " << testing::PrintToString(std::wstring(f.path));
        EXPECT_EQ(bytes.value_or(""), f.content) << testing::PrintToString(std::wstring(f.path));
      }
    }
    for (const KeyAfter& k : c.keysAfter) {
      const std::wstring key = *k.key ? kTestBase + L"\\" + k.key : kTestBase;
      EXPECT_EQ(RegKeyExists(HKEY_LOCAL_MACHINE, key), k.exists) << testing::PrintToString(key);
    }
    // Whatever a script says, these stay until the replay has undone everything; then the
    // uninstaller's own files go.
    EXPECT_EQ(ReadFileIfThere(u + L"uninstall.dat").has_value(), !c.complete);
    const std::optional<std::string> texts = ReadFileIfThere(u + L"uninstall.enu");
    EXPECT_EQ(texts.has_value(), !c.complete);
    if (!c.complete) {
      EXPECT_EQ(texts.value_or(""), "language");
    }
    EXPECT_TRUE(PathExists(Application.ExeName()));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kSentinel));
    EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft"));
    DeleteRegTree(HKEY_LOCAL_MACHINE, kTestBase);
  }
}

TEST_F(Replay, ScriptThatCannotBeReadEndsInTheErrorAndChangesNothing) {
  enum class Damage { LockedExclusively, FolderOfThatName };
  const struct {
    const char* name;
    Damage damage;
  } cases[] = {
      {"locked with an exclusive share mode", Damage::LockedExclusively},
      {"a folder named uninstall.dat", Damage::FolderOfThatName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch(L"unreadable");
    const std::wstring d = scratch.path();
    const std::wstring u = d + L"UnInstall\\";
    CreateDirectoryW(u.c_str(), nullptr);
    WriteFileBytes(d + L"a.txt", "a");
    KernelHandle lock;
    if (c.damage == Damage::LockedExclusively) {
      WriteFileBytes(u + L"uninstall.dat", EncodeText(L"{U}\r\nDelete;" + d + L"a.txt\r\n", ScriptEncoding::Ansi));
      lock.reset(CreateFileW((u + L"uninstall.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(lock);
    } else {
      CreateDirectoryW((u + L"uninstall.dat").c_str(), nullptr);
    }
    questions.clear();
    Answer(&TfmMyDialog::btYes);  // would go on without a script, were it asked
    StartOnProgressPage();
    try {
      ReplayUninstallScript(u, TestScope());
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_NE(e.message().find(u + L"uninstall.dat"), std::wstring::npos) << testing::PrintToString(e.message());
    }
    lock.reset();
    EXPECT_TRUE(questions.empty());
    ExpectEnd(false);
    EXPECT_TRUE(PathExists(d + L"a.txt"));
    EXPECT_TRUE(PathExists(u + L"uninstall.dat"));
  }
}

TEST_F(Replay, MissingScriptAsksFirst) {
  const struct {
    const char* name;
    TButton* TfmMyDialog::*answer;
    bool goesOn;
  } cases[] = {
      {"Yes replays nothing and succeeds", &TfmMyDialog::btYes, true},
      {"No closes the window", &TfmMyDialog::btNo, false},
      {"Abort closes the window", &TfmMyDialog::btAbort, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch(L"missing");
    const std::wstring u = scratch.path() + L"UnInstall\\";
    CreateDirectoryW(u.c_str(), nullptr);
    F().Show();
    Settle();
    questions.clear();
    Answer(c.answer);
    StartOnProgressPage();
    ReplayUninstallScript(u, TestScope());
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].caption, L"Bestätigen");
    EXPECT_EQ(questions[0].text, L"Uninstall-Script Datei nicht vorhanden!\n\rUninstall fortsetzen?");
    ExpectEnd(c.goesOn);
    EXPECT_EQ(IsWindowVisible(F().Handle()) != FALSE, c.goesOn);
    EXPECT_FALSE(PathExists(u + L"uninstall.dat"));
  }
}

// The main form shows what the replay tells it: the end on its progress page, the lines left in
// the application's error box.
TEST_F(Replay, TheFormShowsTheEndAndListsWhatWasLeft) {
  ScratchDir scratch(L"form-view");
  const std::wstring d = scratch.path();
  const std::wstring u = d + L"UnInstall\\";
  CreateDirectoryW(u.c_str(), nullptr);
  WriteFileBytes(d + L"r.txt", "r");
  SetFileAttributesW((d + L"r.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(u + L"uninstall.dat", EncodeText(u + L"\r\nDelete;" + d + L"r.txt\r\n", ScriptEncoding::Ansi));
  StartOnProgressPage();
  errorsShown = 0;
  shownError.clear();
  ReplayUninstallScript(u, TestScope());
  Settle();
  ExpectEnd(false);
  EXPECT_EQ(errorsShown, 1);
  EXPECT_NE(shownError.find(d + L"r.txt ("), std::wstring::npos) << testing::PrintToString(shownError);
  EXPECT_TRUE(PathExists(d + L"r.txt"));
}
