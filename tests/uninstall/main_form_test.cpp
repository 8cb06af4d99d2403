// The main window: start-up, pages, buttons, the confirmation, and a replay run from Next.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "application.h"
#include "forms_test_util.h"
#include "language.h"
#include "probe.h"
#include "uSetupUninstall.h"
#include "pathutil.h"
#include "uninstall_fixture.h"

namespace {

struct Bounds {
  int left, top, width, height;
  bool operator==(const Bounds& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

// Where a control lies in its parent's client area, as the window system has it.
Bounds BoundsOf(TControl* c) {
  RECT r;
  GetWindowRect(c->Handle(), &r);
  MapWindowPoints(nullptr, GetParent(c->Handle()), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[512] = {};
  GetWindowTextW(hwnd, text, 512);
  return text;
}

// The status bar's part edges, read from the control.
std::vector<int> PartEdges(TStatusBar* bar) {
  int edges[8] = {};
  const int n = int(SendMessageW(bar->Handle(), SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
  return std::vector<int>(edges, edges + n);
}

// The publisher line's width in the bar's own font, measured here.
int PublisherWidth(TStatusBar* bar) {
  HDC dc = GetDC(bar->Handle());
  const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar->Handle(), WM_GETFONT, 0, 0)));
  SIZE size = {};
  const std::wstring text = L"\u00A9 2026 Kalvex Media";
  GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(bar->Handle(), dc);
  return size.cx;
}

struct PageState {
  int step;
  bool page1, page2, back, next;
  const wchar_t* nextCaption;
  const wchar_t* title;
};

class MainForm : public UninstallForm {
 protected:
  void ExpectPage(const PageState& s) {
    TfmSetupMain& f = F();
    EXPECT_EQ(SetupStep, s.step);
    EXPECT_EQ(IsWindowVisible(f.gbPage1->Handle()) != FALSE, s.page1);
    EXPECT_EQ(IsWindowVisible(f.gbPage2->Handle()) != FALSE, s.page2);
    EXPECT_EQ(IsWindowEnabled(f.btBack->Handle()) != FALSE, s.back);
    EXPECT_EQ(IsWindowEnabled(f.btWeiter->Handle()) != FALSE, s.next);
    EXPECT_EQ(WindowText(f.btWeiter->Handle()), s.nextCaption);
    EXPECT_EQ(WindowText(f.laStepDisplay->Handle()), s.title);
  }
  // A script beside the test program, where the Next handler looks for it; removed afterwards.
  std::wstring ScriptBesideProgram() { return ProgramDir() + L"uninstall.dat"; }
  // The script's lines may reach only the folder above the program's, as for the uninstaller in
  // its installation: a folder there for the files the script names, and the script's header.
  std::wstring FilesFolder() {
    const std::wstring folder = ExtractFilePath(ExcludeTrailingBackslash(ProgramDir())) + L"zv-main-form\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
  }
  std::string Header() { return WideToUtf8(ProgramDir()) + "\r\n"; }
  void TearDown() override {
    const std::wstring script = ScriptBesideProgram();
    SetFileAttributesW(script.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(script.c_str());
    RemoveDirectoryW(script.c_str());
    UninstallForm::TearDown();
  }
};

const PageState kWelcome = {1, true, false, false, true, L"&Weiter", L"Willkommen"};
const PageState kProgress = {2, false, true, true, true, L"&Fertigstellen", L"Fortschritt"};

}  // namespace

TEST_F(MainForm, CreatedWithTheDesignedWindowAndPages) {
  TfmSetupMain& f = F();
  EXPECT_EQ(SetupStep, 1);
  EXPECT_FALSE(f.Activated);
  EXPECT_EQ(f.ClientWidth(), 600);
  EXPECT_EQ(f.ClientHeight(), 310);
  EXPECT_EQ(BoundsOf(f.gbPage1), (Bounds{253, 87, 340, 120}));
  EXPECT_EQ(BoundsOf(f.gbPage2), (Bounds{253, 87, 340, 120}));
  const LONG_PTR style = GetWindowLongPtrW(f.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_FALSE(ProgramDir().empty());
  EXPECT_EQ(ProgramDir().back(), L'\\');
  // Anchored to the right: the separator lines and the button bar follow the narrower window.
  EXPECT_EQ(BoundsOf(f.paImageTrenner).width, 809 - 207);
  EXPECT_EQ(BoundsOf(f.xpaButtons).width, 808 - 207);
  EXPECT_EQ(BoundsOf(f.btAbbrechen), (Bounds{512, 245, 75, 25}));
  EXPECT_TRUE(f.imHead->HasPicture());
  EXPECT_EQ(f.btBack->Tag(), 1);
  EXPECT_EQ(f.btWeiter->Tag(), 2);
  EXPECT_EQ(f.btAbbrechen->Tag(), 3);
  EXPECT_EQ(f.leFortschritt->Tag(), 2011);
  EXPECT_EQ(f.leFortschritt->EditLabel()->Tag(), 2011);
  EXPECT_EQ(f.gbPage1->Tag(), 100);
  EXPECT_EQ(f.gbPage2->Tag(), 200);
}

TEST_F(MainForm, FirstActivationSetsTheProductTextsAndTheStatusBar) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  EXPECT_EQ(WindowText(f.Handle()), L"Zelvora Demo - Uninstall");
  EXPECT_EQ(WindowText(f.stIntro->Handle()), L"Deinstallation von \"Zelvora Demo\"");
  ExpectPage(kWelcome);
  // The translation has run: the catalogue learned the tagged captions.
  EXPECT_EQ(ReadLangValue(LangTexts(), L"0003"), L"&Abbrechen");
  EXPECT_EQ(ReadLangValue(LangTexts(), L"2011"), L"Fortschritt");

  const int publisher = static_cast<int>(std::lrint(PublisherWidth(f.sbMain) * 1.2));
  const std::vector<int> edges = PartEdges(f.sbMain);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_EQ(edges[0], 600 - publisher);
  EXPECT_EQ(edges[1], -1);
  EXPECT_EQ(f.PublisherPanelWidth, publisher);

  // The left panel takes the rest, also after a resize.
  f.SetClientWidth(700);
  Settle();
  EXPECT_EQ(PartEdges(f.sbMain)[0], 700 - publisher);
}

TEST_F(MainForm, LanguageBlockTextsReplaceTheDefaults) {
  // Texts already in the catalogue stand for those a block would bring.
  for (const auto& [key, text] : {std::pair<const wchar_t*, const wchar_t*>{L"0000", L"Uninstall %s"},
                                  {L"0101", L"Remove \"%s\""},
                                  {L"0002", L"&Next"},
                                  {L"0021", L"Welcome"},
                                  {L"0003", L"#-&Cancel"}})
    WriteLangValue(LangTexts(), key, text);
  ShowAndActivate();
  TfmSetupMain& f = F();
  EXPECT_EQ(WindowText(f.Handle()), L"Uninstall Zelvora Demo");
  EXPECT_EQ(WindowText(f.stIntro->Handle()), L"Remove \"Zelvora Demo\"");
  EXPECT_EQ(WindowText(f.btWeiter->Handle()), L"&Next");
  EXPECT_EQ(WindowText(f.laStepDisplay->Handle()), L"Welcome");
  // Buttons take no markers.
  EXPECT_EQ(WindowText(f.btAbbrechen->Handle()), L"#-&Cancel");
}

TEST_F(MainForm, NextAndBackMoveBetweenThePages) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  const struct {
    const char* action;
    TButton* TfmSetupMain::*button;
    PageState after;
  } steps[] = {
      {"Back on the welcome page", &TfmSetupMain::btBack, kWelcome},
      {"Next", &TfmSetupMain::btWeiter, kProgress},
      {"Back", &TfmSetupMain::btBack, kWelcome},
      {"Next again", &TfmSetupMain::btWeiter, kProgress},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.action);
    Press(f.*s.button);
    ExpectPage(s.after);
  }
  // Back's handler itself changes nothing on step 1 or below.
  SetupStep = 1;
  f.ShowStep();
  f.btBackClick(f.btBack);
  ExpectPage(kWelcome);
}

TEST_F(MainForm, ConfirmationAnsweredNoOrAbortLeavesTheWizardOnItsLastPage) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  Press(f.btWeiter);
  for (TButton* TfmMyDialog::*answer : {&TfmMyDialog::btNo, &TfmMyDialog::btAbort, &TfmMyDialog::btNo}) {
    questions.clear();
    Answer(answer);
    ClickNext();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].caption, L"Bestätigen");
    EXPECT_EQ(questions[0].text, L"Zelvora Demo wirklich vom Rechner entfernen?");
    ExpectPage(kProgress);
    EXPECT_EQ(WindowText(f.Handle()), L"Zelvora Demo - Uninstall");
    EXPECT_EQ(WindowText(f.leFortschritt->Handle()), L"");
    EXPECT_TRUE(IsWindowVisible(f.Handle()));
  }
}

TEST_F(MainForm, ConfirmedReplayEndsOnStepZeroAndNextThenCloses) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  const std::wstring folder = FilesFolder();
  WriteFileBytes(folder + L"a.txt", "a");
  WriteFileBytes(ScriptBesideProgram(), Header() + "Delete;" + WideToUtf8(folder) + "a.txt\r\n");
  Press(f.btWeiter);
  Answer(&TfmMyDialog::btYes);
  ClickNext();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(PathExists(folder + L"a.txt"));
  EXPECT_EQ(SetupStep, 0);
  EXPECT_EQ(WindowText(f.laStep3->Handle()), L"Deinstallation von \"Zelvora Demo\" erfolgreich");
  EXPECT_EQ(WindowText(f.leFortschritt->Handle()), L"Stelle Ursprung wieder her ...");
  EXPECT_EQ(WindowText(f.btWeiter->Handle()), L"&Schließen");
  EXPECT_TRUE(IsWindowEnabled(f.btWeiter->Handle()));
  EXPECT_FALSE(IsWindowEnabled(f.btBack->Handle()));
  EXPECT_FALSE(IsWindowEnabled(f.btAbbrechen->Handle()));
  EXPECT_TRUE(IsWindowVisible(f.gbPage2->Handle()));
  EXPECT_TRUE(IsWindowVisible(f.Handle()));
  ClickNext();
  EXPECT_FALSE(IsWindowVisible(f.Handle()));
  EXPECT_EQ(questions.size(), 1u);  // Next closed without asking again
}

TEST_F(MainForm, CancelDuringTheReplayClosesOnlyAfterAllLines) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  const std::wstring folder = FilesFolder();
  std::string script = Header();
  for (int i = 0; i < 5; ++i) {
    const std::wstring file = folder + L"f" + std::to_wstring(i) + L".txt";
    WriteFileBytes(file, "x");
    script += "Delete;" + std::string(file.begin(), file.end()) + "\r\n";
  }
  WriteFileBytes(ScriptBesideProgram(), script);
  Press(f.btWeiter);
  // Queued behind the answer, Cancel is pressed at the replay's first message pump; right after
  // it the probe looks at the window.
  bool cancelPressed = false, visibleAfterCancel = false, runningAfterCancel = false;
  Answer(&TfmMyDialog::btYes, [&] {
    PostMessageW(f.btAbbrechen->Handle(), BM_CLICK, 0, 0);
    cancelPressed = true;
    PostProbe([&] {
      visibleAfterCancel = IsWindowVisible(f.Handle());
      runningAfterCancel = ReplayRunning();
    });
  });
  ClickNext();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_TRUE(cancelPressed);
  EXPECT_TRUE(runningAfterCancel);
  EXPECT_TRUE(visibleAfterCancel);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(PathExists(folder + L"f" + std::to_wstring(i) + L".txt")) << i;
  EXPECT_EQ(WindowText(f.laStep3->Handle()), L"Deinstallation von \"Zelvora Demo\" erfolgreich");
  EXPECT_FALSE(IsWindowVisible(f.Handle()));
}

TEST_F(MainForm, FailedReplayShowsTheErrorAndNextThenCloses) {
  ShowAndActivate();
  TfmSetupMain& f = F();
  ASSERT_TRUE(CreateDirectoryW(ScriptBesideProgram().c_str(), nullptr));
  Press(f.btWeiter);
  Answer(&TfmMyDialog::btYes);
  ClickNext();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(errorsShown, 1);
  EXPECT_NE(shownError.find(ScriptBesideProgram()), std::wstring::npos) << testing::PrintToString(shownError);
  EXPECT_EQ(WindowText(f.laStep3->Handle()), L"Fehler bei der Deinstallation");
  EXPECT_EQ(WindowText(f.btWeiter->Handle()), L"&Schließen");
  EXPECT_TRUE(IsWindowVisible(f.Handle()));
  // Next ends the program instead of asking again.
  ClickNext();
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_FALSE(IsWindowVisible(f.Handle()));
}
