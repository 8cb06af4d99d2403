// uninstall.exe as a user meets it: copied into the uninstall folder of a scratch installation
// beside its script, started, paged through, confirmed, and the machine checked afterwards.
#include <windows.h>

#include <set>

#include "langblock.h"
#include "product_scenario.h"
#include "textutil.h"
#include "winhandles.h"

namespace zv::e2e {
namespace {

const wchar_t kMainClass[] = L"ZvForm";
const wchar_t kCaption[] = L"Zelvora Demo - Uninstall";
const std::wstring kSentinelKey = L"\\SOFTWARE\\Kalvex Media\\Another Product";

// The replay reaches only the product's own keys, start-menu folder and desktop link, so the
// scenarios use the real ones, cleared before and after each test.
class Uninstaller : public ProductScenario {
 protected:
  void SetUp() override {
    ProductScenario::SetUp();
    DeleteRegTree(HKEY_LOCAL_MACHINE, kSentinelKey);
    product_ = Scratch() + L"\\Zelvora Demo\\";
    uninstallDir_ = product_ + L"UnInstall\\";
    CreateFolders(uninstallDir_);
    program_ = uninstallDir_ + L"uninstall.exe";
    if (!CopyFileW(ProgramPath(L"uninstall").c_str(), program_.c_str(), FALSE))
      ThrowSystemError("copy uninstall.exe", program_);
    WriteFileBytes(uninstallDir_ + L"uninstall.enu", "language file");
  }
  void TearDown() override {
    ProductScenario::TearDown();
    DeleteRegTree(HKEY_LOCAL_MACHINE, kSentinelKey);
  }

  // The script beside the program, written in the ANSI code page with CR LF as Setup writes it.
  void WriteScript(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const auto& line : lines) text += line + L"\r\n";
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), bytes.data(), n, nullptr, nullptr);
    WriteFileBytes(uninstallDir_ + L"uninstall.dat", bytes);
  }

  // Starts the copy and waits for its window with the final caption (set at the first activation).
  Window StartUninstaller(const std::wstring& caption = kCaption) {
    LaunchOptions options;
    options.program = program_;
    app_ = &Start(options);
    main_ = WaitMainWindow(*app_, kMainClass, caption);
    return main_;
  }
  Window Control(int id) const { return main_.Child(id); }
  Process& App() { return *app_; }
  const Window& Main() const { return main_; }

  // Next on the welcome page, then Next on the progress page: the confirmation question.
  Window AskToConfirm(const std::wstring& caption = L"Bestätigen") {
    Control(idUnWeiter).Click();
    Control(idUnPage2).WaitVisible(true);
    Control(idUnWeiter).Click();
    return WaitDialog(App(), kMainClass, caption);
  }

  // The program's one message dialog, once it shows Text (it is reused from one question to the
  // next, so its window alone does not tell which question is up).
  Window WaitQuestion(const std::wstring& text) {
    return WaitFor(
        [&]() -> Window {
          WindowQuery query;
          query.processId = App().Id();
          query.className = kMainClass;
          for (const Window& w : FindTopLevel(query))
            if (w.Owner() && DialogText(w) == text && !ButtonCaptions(w).empty()) return w;
          return Window();
        },
        "the question \"" + Narrow(text) + "\"");
  }

  // The message after the replay that lists what it left alone: the system's error box.
  Window WaitListing() { return WaitDialog(App(), L"#32770"); }

  void ExpectProgressPage(const wchar_t* nextCaption, const wchar_t* title = L"Fortschritt") {
    EXPECT_TRUE(Control(idUnPage2).Visible());
    EXPECT_FALSE(Control(idUnPage1).Visible());
    EXPECT_EQ(Control(idUnStepDisplay).Text(), title);
    EXPECT_EQ(Control(idUnWeiter).Text(), nextCaption);
  }

  // The result after the replay: progress at 0, the text in bold green or red, Next to close.
  void ExpectResult(bool success) {
    Window result = Control(idUnPage2).Child(idUnResult);
    result.WaitText(success ? L"Deinstallation von \"Zelvora Demo\" erfolgreich" : L"Fehler bei der Deinstallation");
    EXPECT_EQ(Control(idUnPage2).Child(idUnFortschrittBar).ProgressPos(), 0);
    EXPECT_EQ(Control(idUnWeiter).Text(), L"&Schließen");
    EXPECT_TRUE(Control(idUnWeiter).Enabled());
    EXPECT_FALSE(Control(idUnAbbrechen).Enabled());
    EXPECT_FALSE(Control(idUnBack).Enabled());
    const Rgb green{0, 128, 0}, red{255, 0, 0};
    EXPECT_GT(CountControlPixels(result, success ? green : red, 40), 20u) << "result text colour";
    EXPECT_EQ(CountControlPixels(result, success ? red : green, 40), 0u);
  }

  // Next, now "&Schließen", ends the program.
  void CloseWithNext() {
    Control(idUnWeiter).Click();
    const auto code = App().WaitExit();
    ASSERT_TRUE(code.has_value()) << "the program still runs";
    EXPECT_EQ(*code, 0u);
  }

  std::wstring product_, uninstallDir_, program_;
  Process* app_ = nullptr;
  Window main_;
};

TEST_F(Uninstaller, WelcomePageAndPaging) {
  WriteScript({uninstallDir_});
  StartUninstaller();
  EXPECT_FALSE(Main().Owner()) << "the main window's button stands on the task bar";
  EXPECT_EQ(Control(idUnPage1).Child(idUnIntro).Text(), L"Deinstallation von \"Zelvora Demo\"");
  EXPECT_EQ(Control(idUnStepDisplay).Text(), L"Willkommen");
  EXPECT_TRUE(Control(idUnPage1).Visible());
  EXPECT_FALSE(Control(idUnPage2).Visible());
  EXPECT_FALSE(Control(idUnBack).Enabled());
  EXPECT_EQ(Control(idUnWeiter).Text(), L"&Weiter");
  EXPECT_EQ(Control(idUnAbbrechen).Text(), L"&Abbrechen");
  const auto panels = StatusPanels(Control(idUnStatusBar));
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[1].text, L"\t\u00A9 2026 Kalvex Media");  // the tab centres it
  EXPECT_EQ(panels[1].right, -1);
  Screenshot(Main(), L"welcome");

  Control(idUnWeiter).Click();
  Control(idUnPage2).WaitVisible(true);
  ExpectProgressPage(L"&Fertigstellen");
  EXPECT_TRUE(Control(idUnBack).Enabled());
  EXPECT_EQ(Control(idUnPage2).Child(idUnFortschrittLabel).Text(), L"Fortschritt");
  Screenshot(Main(), L"progress");

  Control(idUnBack).Click();
  Control(idUnPage1).WaitVisible(true);
  EXPECT_FALSE(Control(idUnPage2).Visible());
  EXPECT_EQ(Control(idUnWeiter).Text(), L"&Weiter");
  EXPECT_FALSE(Control(idUnBack).Enabled());
}

TEST_F(Uninstaller, ConfirmationAnsweredNoOrAbortChangesNothing) {
  WriteFileBytes(product_ + L"Zelvora.exe", "game");
  WriteScript({uninstallDir_, L"Delete;" + product_ + L"Zelvora.exe"});
  const TreeSnapshot before = SnapshotTree(Scratch());
  StartUninstaller();
  for (const wchar_t* answer : {L"&No", L"&Abort"}) {
    SCOPED_TRACE(Narrow(answer));
    Window dialog = AskToConfirm();
    EXPECT_EQ(DialogText(dialog), L"Zelvora Demo wirklich vom Rechner entfernen?");
    EXPECT_EQ(ButtonCaptions(dialog), (std::vector<std::wstring>{L"&Yes", L"&No", L"&Abort"}));
    Screenshot(dialog, L"confirm");
    PressButton(dialog, answer);
    dialog.WaitGone();
    ExpectProgressPage(L"&Fertigstellen");
    EXPECT_TRUE(Control(idUnBack).Enabled());
    EXPECT_EQ(Main().Text(), kCaption);
    // Back to the welcome page, so that the next round asks anew.
    Control(idUnBack).Click();
    Control(idUnPage1).WaitVisible(true);
  }
  EXPECT_TRUE(App().Running());
  EXPECT_EQ(CompareTrees(before, SnapshotTree(Scratch())), std::vector<TreeChange>{});
}

TEST_F(Uninstaller, ConfirmedReplayRestoresTheMachine) {
  // The machine after an installation over an earlier readme, with shortcuts and keys.
  const std::wstring desktopLink = DesktopFolder() + L"\\Zelvora Demo.lnk";
  WriteFileBytes(product_ + L"readme.txt", "new readme");
  WriteFileBytes(uninstallDir_ + L"readme.txt", "earlier readme");
  WriteFileBytes(product_ + L"Zelvora.exe", "game");
  WriteFileBytes(product_ + L"data\\levels\\one.lvl", "level");
  WriteFileBytes(menu + L"Zelvora Demo starten.lnk", "link");
  WriteFileBytes(desktopLink, "link");
  WriteRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Version", L"1");
  WriteRegString(HKEY_LOCAL_MACHINE, kUninstallKey, L"DisplayName", L"Zelvora Demo");
  WriteScript({
      uninstallDir_,
      L"rmDir;" + product_,
      L"rmDir;" + uninstallDir_,
      L"rmDir;" + product_ + L"data\\",
      L"Delete;" + product_ + L"Zelvora.exe",
      L"Move;" + product_ + L"readme.txt;" + uninstallDir_ + L"readme.txt",
      L"rmDir;" + product_ + L"data\\levels\\",
      L"Delete;" + product_ + L"data\\levels\\one.lvl",
      L"RenDel;" + Scratch() + L"\\Source\\uninstall.exe",
      L"DelRegKey;" + std::wstring(kUninstallKey),
      L"rmDir;" + CommonPrograms() + L"\\Kalvex Media\\",
      L"rmDir;" + menu,
      L"Delete;" + menu + L"\\Zelvora Demo starten.lnk",
      L"Delete;" + desktopLink,
      L"DelRegKey;" + std::wstring(kProductKey),
  });
  StartUninstaller();
  Window dialog = AskToConfirm();
  PressButton(dialog, L"&Yes");
  dialog.WaitGone();
  ExpectResult(true);
  EXPECT_EQ(Control(idUnPage2).Child(idUnFortschrittLabel).Text(), L"Deinstalliere Zelvora Demo");
  EXPECT_EQ(Control(idUnPage2).Child(idUnFortschritt).Text(), L"Stelle Ursprung wieder her ...");
  Screenshot(Main(), L"result-success");

  // What stays: the earlier readme back in its place, and until the next restart the running
  // uninstaller in its folder; its script and texts are gone.
  std::set<std::wstring, NoCaseLess> left;
  for (const auto& [path, entry] : SnapshotTree(product_)) left.insert(path);
  EXPECT_EQ(left, (std::set<std::wstring, NoCaseLess>{L"readme.txt", L"UnInstall", L"UnInstall\\uninstall.exe"}));
  EXPECT_EQ(ReadFileBytes(product_ + L"readme.txt"), "earlier readme");
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\Kalvex Media\\")) << "the vendor's key, now empty";
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, L"\\SoftWare\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
  EXPECT_FALSE(FolderExists(CommonPrograms() + L"\\Kalvex Media"));
  EXPECT_FALSE(FileExists(desktopLink));
  CloseWithNext();
}

// A script someone else changed: lines outside the installation are passed over and listed, a
// file another program holds keeps the product registered, and a second run ends it.
TEST_F(Uninstaller, LinesOutsideAndAFileInUseAreListedAndARunAgainEndsIt) {
  const std::wstring outside = Scratch() + L"\\Elsewhere\\victim.txt";
  WriteFileBytes(outside, "someone else's");
  WriteFileBytes(product_ + L"Zelvora.exe", "game");
  WriteRegString(HKEY_LOCAL_MACHINE, kProductKey, L"Version", L"1");
  WriteRegString(HKEY_LOCAL_MACHINE, kSentinelKey, L"Keep", L"1");
  WriteScript({uninstallDir_, L"rmDir;" + product_, L"Delete;" + product_ + L"Zelvora.exe", L"Delete;" + outside,
               L"DelRegKey;\\SOFTWARE\\Kalvex Media\\", L"DelRegKey;" + std::wstring(kProductKey)});
  KernelHandle held(CreateFileW((product_ + L"Zelvora.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  StartUninstaller();
  PressButton(AskToConfirm(), L"&Yes");
  Window list = WaitListing();
  const std::wstring text = DialogText(list);
  Screenshot(list, L"listed");
  EXPECT_NE(text.find(product_ + L"Zelvora.exe ("), std::wstring::npos) << Narrow(text);
  EXPECT_NE(text.find(outside + L" ("), std::wstring::npos) << Narrow(text);
  PressButton(list, L"OK");
  ExpectResult(false);
  Screenshot(Main(), L"result-failed");
  CloseWithNext();
  held.reset();
  EXPECT_EQ(ReadFileBytes(outside), "someone else's");
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey)) << "still registered";
  EXPECT_TRUE(FileExists(uninstallDir_ + L"uninstall.dat"));

  // The file is free now: another run ends the uninstallation.
  StartUninstaller();
  PressButton(AskToConfirm(), L"&Yes");
  // The keys come last, once nothing failed: the vendor's key is no product key.
  Window again = WaitListing();
  EXPECT_NE(DialogText(again).find(L"\\SOFTWARE\\Kalvex Media\\ ("), std::wstring::npos) << Narrow(DialogText(again));
  PressButton(again, L"OK");
  ExpectResult(true);
  CloseWithNext();
  EXPECT_FALSE(FileExists(product_ + L"Zelvora.exe"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kProductKey));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kSentinelKey));
  EXPECT_EQ(ReadFileBytes(outside), "someone else's");
}

TEST_F(Uninstaller, MissingScriptAnsweredYesGoesOnWithNothing) {
  StartUninstaller();
  Window confirm = AskToConfirm();
  PressButton(confirm, L"&Yes");
  // The catalogue's line-break marker gives LF CR.
  Window question = WaitQuestion(L"Uninstall-Script Datei nicht vorhanden!\n\rUninstall fortsetzen?");
  EXPECT_EQ(question.Text(), L"Bestätigen");
  Screenshot(question, L"missing-script");
  PressButton(question, L"&Yes");
  question.WaitGone();
  ExpectResult(true);
  CloseWithNext();
}

TEST_F(Uninstaller, MissingScriptAnsweredNoOrAbortEndsTheProgram) {
  for (const wchar_t* answer : {L"&No", L"&Abort"}) {
    SCOPED_TRACE(Narrow(answer));
    const TreeSnapshot before = SnapshotTree(Scratch());
    StartUninstaller();
    Window confirm = AskToConfirm();
    PressButton(confirm, L"&Yes");
    Window question = WaitQuestion(L"Uninstall-Script Datei nicht vorhanden!\n\rUninstall fortsetzen?");
    PressButton(question, answer);
    const auto code = App().WaitExit();
    ASSERT_TRUE(code.has_value()) << "the program still runs";
    EXPECT_EQ(CompareTrees(before, SnapshotTree(Scratch())), std::vector<TreeChange>{});
  }
}

TEST_F(Uninstaller, UnreadableScriptShowsTheErrorAndNextEndsTheProgram) {
  // A folder where the script should be: it exists, but cannot be read as a file.
  CreateFolders(uninstallDir_ + L"uninstall.dat");
  StartUninstaller();
  Window confirm = AskToConfirm();
  PressButton(confirm, L"&Yes");
  // The result is set before the error shows.
  Window box = WaitDialog(App(), L"#32770");
  EXPECT_EQ(Control(idUnPage2).Child(idUnResult).Text(), L"Fehler bei der Deinstallation");
  EXPECT_NE(DialogText(box).find(L"uninstall.dat"), std::wstring::npos) << Narrow(DialogText(box));
  ScreenshotOfScreen(L"error-box");
  PressButton(box, L"OK");
  box.WaitGone();
  ExpectResult(false);
  Screenshot(Main(), L"result-error");
  EXPECT_TRUE(FolderExists(uninstallDir_ + L"uninstall.dat"));
  CloseWithNext();
}

TEST_F(Uninstaller, CancelAndTheCloseBoxEndTheProgramWithoutAQuestion) {
  WriteScript({uninstallDir_});
  const struct {
    const char* name;
    bool onProgressPage;
    bool closeBox;
  } cases[] = {{"Cancel on the welcome page", false, false},
               {"Cancel on the progress page", true, false},
               {"close box", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartUninstaller();
    if (c.onProgressPage) {
      Control(idUnWeiter).Click();
      Control(idUnPage2).WaitVisible(true);
    }
    if (c.closeBox)
      Main().SysClose();
    else
      Control(idUnAbbrechen).Click();
    const auto code = App().WaitExit();
    ASSERT_TRUE(code.has_value()) << "the program still runs";
    EXPECT_EQ(*code, 0u);
  }
}

TEST_F(Uninstaller, EnglishLanguageBlockTranslatesTheWindow) {
  // The English edition: the catalogue appended to the program as its language block.
  const std::string catalogue = ReadFileBytes(ToWindowsPath(ZV_UNINSTALL_EN_CATALOGUE));
  StringList lines;
  std::wstring text = Utf8ToWide(catalogue), line;
  for (wchar_t c : text) {
    if (c == L'\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != L'\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  std::vector<uint8_t> block;
  ASSERT_TRUE(BuildLanguageBlock(lines, block));
  std::string program = ReadFileBytes(program_);
  program.append(block.begin(), block.end());
  WriteFileBytes(program_, program);
  WriteScript({uninstallDir_});

  StartUninstaller(L"Zelvora Demo - Uninstall");
  Control(idUnStepDisplay).WaitText(L"Welcome");
  EXPECT_EQ(Control(idUnPage1).Child(idUnIntro).Text(), L"Uninstall \"Zelvora Demo\"");
  EXPECT_EQ(Control(idUnWeiter).Text(), L"&Next");
  EXPECT_EQ(Control(idUnBack).Text(), L"&Back");
  EXPECT_EQ(Control(idUnAbbrechen).Text(), L"&Cancel");
  Screenshot(Main(), L"welcome-english");
  Window dialog = AskToConfirm(L"Confirm");
  EXPECT_EQ(DialogText(dialog), L"Really remove Zelvora Demo from this computer?");
  PressButton(dialog, L"&Yes");
  Control(idUnPage2).Child(idUnResult).WaitText(L"Uninstallation of \"Zelvora Demo\" completed successfully");
  ExpectProgressPage(L"&Close", L"Progress");
  EXPECT_EQ(Control(idUnPage2).Child(idUnFortschrittLabel).Text(), L"Uninstalling Zelvora Demo");
  Screenshot(Main(), L"result-english");
  CloseWithNext();
}

}  // namespace
}  // namespace zv::e2e
