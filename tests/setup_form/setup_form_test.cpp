// Setup's main window in this process: start-up, pages and buttons, the folder dialog and the
// free-space display. Set ZV_SCREENSHOTS to a folder to keep a picture of every page.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <vector>

#include "control_ids.h"
#include "fMyDialog.h"
#include "fSetupMain.h"
#include "privileges.h"
#include "fileutil.h"
#include "files.h"
#include "forms_test_util.h"
#include "language.h"
#include "probe.h"
#include "setup_rules.h"
#include "uSetupConst.h"
#include "uSetupInstall.h"
#include "product_shortcuts.h"
#include "screenshots.h"
#include "winhandles.h"

using zv::test::WriteFileBytes;

namespace {
std::wstring Env(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n && n < 1024 ? value : L"";
}

// Keeps the window with its frame as <name>.png when ZV_SCREENSHOTS names a folder.
void Screenshot(HWND hwnd, const wchar_t* name) {
  const std::wstring dir = Env(L"ZV_SCREENSHOTS");
  if (dir.empty()) return;
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  zv::test::SavePng(zv::test::CaptureWindow(hwnd), dir + L"\\" + name + L".png");
}

std::wstring ExeDir() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir = path;
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

class SetupForm : public ::testing::Test {
 protected:
  void SetUp() override {
    LangTexts().clear();
    archive = ExeDir() + DataArchiveName;
    DeleteFileW(archive.c_str());
    DeleteFileW((ExeDir() + L"Readme.txt").c_str());
    DeleteFileW((ExeDir() + L"Lizenzvertrag.rtf").c_str());
  }
  void TearDown() override {
    fmMyDialog = nullptr;
    fmSetupMain = nullptr;
    dialog.reset();
    form.reset();
    DeleteFileW(archive.c_str());
    DeleteFileW((ExeDir() + L"Readme.txt").c_str());
    DeleteFileW((ExeDir() + L"Lizenzvertrag.rtf").c_str());
    LangTexts().clear();
  }

  // Creates both forms as the program does, shows the main form and waits for its start-up.
  void Start() {
    form = std::make_unique<TfmSetupMain>();
    fmSetupMain = form.get();
    form->DoCreate();
    dialog = std::make_unique<TfmMyDialog>();
    fmMyDialog = dialog.get();
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return form->Activated; }));
    Settle();
  }

  // What the error dialog said when it came up during Act (it is answered with OK).
  struct DialogSeen {
    bool shown = false;
    std::wstring caption, text;
  };
  DialogSeen AnswerErrorDuring(const std::function<void()>& act) {
    DialogSeen seen;
    const Watch watch = RunWhen("the error dialog", [&] { return dialog->InModalLoop(); }, [&] {
      seen.shown = IsWindowVisible(dialog->Handle()) != FALSE;
      seen.caption = dialog->Caption();
      seen.text = dialog->Label1->Caption();
      Screenshot(dialog->Handle(), L"dialog_error");
      PostMessageW(dialog->btOk->Handle(), BM_CLICK, 0, 0);
    });
    act();
    Settle();
    return seen;
  }

  void Next() { SendMessageW(form->btWeiter->Handle(), BM_CLICK, 0, 0); }
  void Back() { SendMessageW(form->btBack->Handle(), BM_CLICK, 0, 0); }
  TGroupBox* VisiblePage() {
    TGroupBox* shown = nullptr;
    for (TGroupBox* p : {form->gbPage1, form->gbPage2, form->gbPage3, form->gbPage6, form->gbPage7}) {
      if (IsWindowVisible(p->Handle())) {
        EXPECT_EQ(shown, nullptr) << "one page at a time";
        shown = p;
      }
    }
    return shown;
  }
  bool NextEnabled() { return IsWindowEnabled(form->btWeiter->Handle()) != FALSE; }
  bool BackEnabled() { return IsWindowEnabled(form->btBack->Handle()) != FALSE; }

  std::unique_ptr<TfmSetupMain> form;
  std::unique_ptr<TfmMyDialog> dialog;
  std::wstring archive;
};

TEST_F(SetupForm, StartUpSetsTextsGeometryAndStatusBar) {
  Start();
  TfmSetupMain& f = *form;
  EXPECT_EQ(f.Caption(), L"Zelvora Demo - Setup");
  EXPECT_EQ(f.stIntro->Caption(), std::wstring(L"Mit diesem Programm installieren Sie\n\r\"Zelvora Demo\" auf Ihrem Rechner"));
  EXPECT_EQ(f.stVersion->Caption(), L"Version 1.0 (1.2.2.55)");
  EXPECT_EQ(f.leSource->Text(), ProgramDir());
  EXPECT_EQ(f.laStepDisplay->Caption(), L"Willkommen");
  EXPECT_EQ(f.ClientWidth(), 600);
  EXPECT_EQ(f.ClientHeight(), 460);
  EXPECT_EQ(SetupStep, 1);
  Screenshot(f.Handle(), L"page1_welcome");

  const struct {
    TControl* control;
    int left, top, width, height;
  } places[] = {
      {f.gbPage1, 253, 87, 340, 280}, {f.gbPage2, 253, 87, 340, 280}, {f.gbPage7, 253, 87, 340, 280},
      {f.meReadme, 5, 9, 329, 264},   {f.btBack, 336, 395, 75, 25},   {f.btWeiter, 424, 395, 75, 25},
      {f.btAbbrechen, 512, 395, 75, 25}, {f.xpaButtons, 0, 372, 600, 69}, {f.Panel1, 0, 370, 600, 2},
      {f.Panel2, 0, 80, 600, 2},      {f.imTop, 8, 4, 584, 70},       {f.leFrei, 209, 112, 88, 21},
  };
  for (const auto& p : places) {
    SCOPED_TRACE(WideToUtf8(p.control->Name()));
    EXPECT_EQ(p.control->Left(), p.left);
    EXPECT_EQ(p.control->Top(), p.top);
    EXPECT_EQ(p.control->Width(), p.width);
    EXPECT_EQ(p.control->Height(), p.height);
  }
  EXPECT_EQ(f.sbMain->Top(), 441) << "the status bar lies directly under the button bar";

  const int publisher = PublisherPanelWidthFor(f.sbMain->TextWidth(PublisherText));
  EXPECT_EQ(f.PublisherPanelWidth, publisher);
  int edges[2] = {};
  SendMessageW(f.sbMain->Handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  EXPECT_EQ(edges[0], 600 - publisher);
  EXPECT_EQ(f.sbMain->Panel(1).text, PublisherText);

  // The translation stored the texts the controls had when it ran: the step title had already
  // been set by the first showing of the page.
  for (const wchar_t* line : {L"0000=Zelvora Demo - Setup", L"0002=&Weiter", L"6041=Frei:", L"0011=Willkommen"}) {
    const StringList& t = LangTexts();
    EXPECT_NE(std::find(t.begin(), t.end(), line), t.end()) << WideToUtf8(line);
  }
  const struct {
    const std::wstring* name;
    const wchar_t* expected;
  } links[] = {{&StartLinkName, L"Zelvora Demo starten.lnk"},
               {&UninstallLinkName, L"Zelvora Demo entfernen.lnk"},
               {&WebLinkName, L"Zelvora Demo Webseite besuchen.url"},
               {&BuyLinkName, L"Zelvora Demo kaufen.url"},
               {&ManualLinkName, L"PDF Handbuch ansehen.lnk"}};
  for (const auto& l : links) EXPECT_EQ(*l.name, l.expected);
}

TEST_F(SetupForm, StartUpRunsOnceAndTakesTheFilesBesideSetup) {
  WriteFileBytes(ExeDir() + L"Readme.txt", "\xEF\xBB\xBFNeu: Gr\xC3\xBC\xC3\x9F" "e\r\nZweite Zeile\r\n");
  WriteFileBytes(ExeDir() + L"Lizenzvertrag.rtf", "{\\rtf1\\ansi Eigene Lizenz\\par}");
  Start();
  EXPECT_EQ(form->meReadme->Lines(), (StringList{L"Neu: Gr\u00fc\u00dfe", L"Zweite Zeile"}));
  EXPECT_EQ(form->reLizenz->PlainText().substr(0, 13), L"Eigene Lizenz");

  // Later activations change nothing.
  form->leSource->SetText(L"X:\\");
  SendMessageW(form->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
  Settle();
  EXPECT_EQ(form->leSource->Text(), L"X:\\");
}

TEST_F(SetupForm, FilesThatCannotBeReadLeaveTheBuiltInTexts) {
  WriteFileBytes(ExeDir() + L"Readme.txt", "kaputt");
  WriteFileBytes(ExeDir() + L"Lizenzvertrag.rtf", "{\\rtf1 kaputt}");
  // Held open without sharing: there, but not readable.
  KernelHandle readme(
      CreateFileW((ExeDir() + L"Readme.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  KernelHandle licence(
      CreateFileW((ExeDir() + L"Lizenzvertrag.rtf").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  Start();
  readme.reset();
  licence.reset();
  EXPECT_EQ(form->meReadme->Lines().at(0), L"Zelvora Demo - Read me first");
  EXPECT_EQ(form->reLizenz->PlainText().substr(0, 12), L"Zelvora Demo");
}

TEST_F(SetupForm, PagesAndButtonsFromWelcomeToProgress) {
  WriteFileBytes(archive, "PK");
  Start();
  TfmSetupMain& f = *form;
  EXPECT_EQ(VisiblePage(), f.gbPage1);
  EXPECT_FALSE(BackEnabled());
  EXPECT_TRUE(NextEnabled());
  Back();
  EXPECT_EQ(SetupStep, 1) << "Back never leaves page 1";

  Next();
  EXPECT_EQ(VisiblePage(), f.gbPage2);
  EXPECT_EQ(f.laStepDisplay->Caption(), L"Lizenzvereinbarung");
  EXPECT_TRUE(BackEnabled());
  EXPECT_FALSE(NextEnabled()) << "not accepted yet";
  Screenshot(f.Handle(), L"page2_licence");
  SendMessageW(f.rbAccept->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(NextEnabled());
  SendMessageW(f.rbNoAccept->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(f.rbAccept->Checked());
  SendMessageW(f.rbAccept->Handle(), BM_CLICK, 0, 0);
  Back();
  Next();
  EXPECT_TRUE(NextEnabled()) << "the choice stays when the page is left";

  Next();
  EXPECT_EQ(VisiblePage(), f.gbPage3);
  EXPECT_EQ(f.laStepDisplay->Caption(), L"Hinweise");
  const std::wstring destination = DefaultDestinationFolder(Env(L"ProgramFiles"), L"Kalvex Media\\Zelvora Demo\\");
  EXPECT_EQ(f.LeDestination->Text(), destination);
  EXPECT_EQ(f.leBenoetigt->Text(), L"460,00 MiByte");
  EXPECT_EQ(StartMenuFolder,
            IncludeTrailingBackslash(Env(L"ALLUSERSPROFILE") + L"\\Microsoft\\Windows\\Start Menu\\Programs\\Kalvex Media\\Zelvora Demo"));
  EXPECT_EQ(f.btWeiter->Caption(), L"&Weiter");
  Screenshot(f.Handle(), L"page3_notes");

  Next();
  EXPECT_EQ(VisiblePage(), f.gbPage6);
  EXPECT_EQ(f.laStepDisplay->Caption(), L"Einstellungen");
  EXPECT_TRUE(NextEnabled()) << "the archive lies beside Setup";
  EXPECT_EQ(f.btWeiter->Caption(), L"&Fertigstellen");
  Screenshot(f.Handle(), L"page4_settings");

  // Back to the notes and forward again: the destination is the default again.
  f.LeDestination->SetText(L"Q:\\Anderswo\\");
  Back();
  Next();
  EXPECT_EQ(f.LeDestination->Text(), destination);

  // The archive here is no ZIP archive: the run reports that through the error display and
  // ends as a failed run without changing anything.
  std::vector<std::wstring> errors;
  Application.OnException = [&](const std::wstring& text) { errors.push_back(text); };
  Next();
  Application.OnException = nullptr;
  EXPECT_EQ(VisiblePage(), f.gbPage7);
  EXPECT_EQ(f.laStepDisplay->Caption(), L"Installationsfortschritt");
  EXPECT_FALSE(NextEnabled());
  EXPECT_FALSE(BackEnabled());
  EXPECT_TRUE(IsWindowEnabled(f.btAbbrechen->Handle()));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(archive), std::wstring::npos);
  EXPECT_FALSE(DirectoryExists(destination + L"UnInstall\\")) << "nothing installed";
  EXPECT_EQ(SetupStep, -1);
  EXPECT_EQ(f.laSetupRslt->Caption(), L"Fehler w\u00e4hrend der Installation.");
  EXPECT_EQ(f.laSetupRslt->Font().color, clRed);
  EXPECT_TRUE(f.laSetupRslt->Font().bold);
  Screenshot(f.Handle(), L"page5_progress");

  // After the run Cancel closes without a question.
  SendMessageW(f.btAbbrechen->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(f.Handle()));
}

TEST_F(SetupForm, MissingArchiveShowsTheErrorAndKeepsNextDisabled) {
  Start();
  Next();
  SendMessageW(form->rbAccept->Handle(), BM_CLICK, 0, 0);
  Next();
  const DialogSeen seen = AnswerErrorDuring([&] { Next(); });
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, L"Error");
  EXPECT_EQ(seen.text, std::wstring(L"Installations-Datei nicht gefunden!\n\rBitte richtiges Verzeichnis ausw\u00e4hlen."));
  EXPECT_EQ(SetupStep, 4);
  EXPECT_FALSE(NextEnabled());
  EXPECT_EQ(form->btWeiter->Caption(), L"&Fertigstellen");
}

TEST_F(SetupForm, CloseQuestionDecidesWhileTheWizardRuns) {
  Start();
  Next();
  const struct {
    TButton* TfmMyDialog::*answer;
    bool open;
  } cases[] = {{&TfmMyDialog::btNo, true}, {&TfmMyDialog::btAbort, true}, {&TfmMyDialog::btYes, false}};
  for (const auto& c : cases) {
    CancelRequested = false;
    std::wstring asked;
    const Watch watch = RunWhen("the close question", [&] { return dialog->InModalLoop(); }, [&] {
      asked = dialog->Label1->Caption() + L"|" + dialog->Caption();
      Screenshot(dialog->Handle(), L"dialog_question");
      PostMessageW(((*dialog).*(c.answer))->Handle(), BM_CLICK, 0, 0);
    });
    SendMessageW(form->btAbbrechen->Handle(), BM_CLICK, 0, 0);
    Settle();
    EXPECT_EQ(asked, L"Sind Sie sicher dass Sie das Setup abbrechen wollen?|Confirm");
    EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.open);
    EXPECT_EQ(CancelRequested, !c.open);
    EXPECT_EQ(SetupStep, 2);
  }
}

// The shell's folder dialog of this process, up and showing Folder as its selected item, or just
// up when Folder is empty.
bool FolderDialogAt(const std::wstring& folder) {
  const HWND dlg = FindWindowW(L"#32770", nullptr);
  if (!dlg || !IsWindowVisible(dlg)) return false;
  if (folder.empty()) return true;
  HWND tree = FindWindowExW(dlg, nullptr, L"SysTreeView32", nullptr);
  if (!tree) EnumChildWindows(dlg, [](HWND h, LPARAM p) -> BOOL {
    wchar_t cls[64] = {};
    GetClassNameW(h, cls, 64);
    if (lstrcmpiW(cls, L"SysTreeView32") == 0) *reinterpret_cast<HWND*>(p) = h;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&tree));
  if (!tree) return false;
  // The tree fills itself in steps: select again until the folder's own name is the selected item.
  SendMessageW(dlg, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder.c_str()));
  wchar_t text[MAX_PATH] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = TreeView_GetSelection(tree);
  item.pszText = text;
  item.cchTextMax = MAX_PATH;
  if (item.hItem) TreeView_GetItem(tree, &item);
  return lstrcmpiW(text, folder.substr(folder.find_last_of(L'\\') + 1).c_str()) == 0;
}

// Once the shell's folder dialog of this process is up: selects Folder and confirms, or cancels
// when Folder is empty. Keep the watch until the dialog has been used.
Watch PickInFolderDialog(const std::wstring& folder, std::wstring* title = nullptr) {
  return RunWhen("the folder dialog to select " + WideToUtf8(folder), [folder] { return FolderDialogAt(folder); },
                 [folder, title] {
                   const HWND dlg = FindWindowW(L"#32770", nullptr);
                   if (title) {
                     // The title text is a static child holding our title.
                     EnumChildWindows(dlg, [](HWND h, LPARAM p) -> BOOL {
                       wchar_t text[256] = {};
                       GetWindowTextW(h, text, 256);
                       if (wcsstr(text, L"suchen:")) *reinterpret_cast<std::wstring*>(p) = text;
                       return TRUE;
                     }, reinterpret_cast<LPARAM>(title));
                   }
                   PostMessageW(dlg, WM_COMMAND, folder.empty() ? IDCANCEL : IDOK, 0);
                 });
}

TEST_F(SetupForm, DestinationFromTheFolderDialogGetsTheProductFolder) {
  WriteFileBytes(archive, "PK");
  Start();
  Next();
  SendMessageW(form->rbAccept->Handle(), BM_CLICK, 0, 0);
  Next();
  Next();
  const std::wstring base = Env(L"TEMP") + L"\\zv dest";
  const std::wstring semicolon = base + L"\\a;b";
  CreateDirectoryW(base.c_str(), nullptr);
  CreateDirectoryW(semicolon.c_str(), nullptr);
  CreateDirectoryW((base + L"\\zelvora").c_str(), nullptr);

  std::wstring title;
  {
    const Watch pick = PickInFolderDialog(base, &title);
    SendMessageW(form->btDestPath->Handle(), BM_CLICK, 0, 0);
    Settle();
  }
  EXPECT_EQ(title, L"Ziel f\u00fcr (Zelvora) suchen:");
  EXPECT_EQ(form->LeDestination->Text(), base + L"\\Zelvora\\");

  {
    const Watch pick = PickInFolderDialog(base + L"\\zelvora");
    SendMessageW(form->btDestPath->Handle(), BM_CLICK, 0, 0);
    Settle();
  }
  EXPECT_EQ(form->LeDestination->Text(), base + L"\\zelvora\\Zelvora\\") << "the word is looked for case-sensitively";

  // A folder whose path holds ";" is refused and the previous destination stays.
  const std::wstring before = form->LeDestination->Text();
  std::wstring error;
  {
    const Watch pick = PickInFolderDialog(semicolon);
    const Watch answer = RunWhen("the message on the semicolon", [&] { return dialog->InModalLoop(); }, [&] {
      error = dialog->Label1->Caption();
      PostMessageW(dialog->btOk->Handle(), BM_CLICK, 0, 0);
    });
    SendMessageW(form->btDestPath->Handle(), BM_CLICK, 0, 0);
    Settle();
  }
  EXPECT_EQ(error, L"Der Zielordner darf kein Semikolon enthalten.");
  EXPECT_EQ(form->LeDestination->Text(), before);

  // Cancelled: the field keeps its text.
  {
    const Watch pick = PickInFolderDialog(L"");
    SendMessageW(form->btDestPath->Handle(), BM_CLICK, 0, 0);
    Settle();
  }
  EXPECT_EQ(form->LeDestination->Text(), before);

  RemoveDirectoryW(semicolon.c_str());
  RemoveDirectoryW((base + L"\\zelvora").c_str());
  RemoveDirectoryW(base.c_str());
}

TEST_F(SetupForm, SourceFromTheFolderDialogChecksTheArchiveAgain) {
  Start();
  Next();
  SendMessageW(form->rbAccept->Handle(), BM_CLICK, 0, 0);
  Next();
  AnswerErrorDuring([&] { Next(); });
  ASSERT_FALSE(NextEnabled());

  const std::wstring source = Env(L"TEMP") + L"\\zv source";
  CreateDirectoryW(source.c_str(), nullptr);
  WriteFileBytes(source + L"\\" + DataArchiveName, "PK");
  std::wstring title;
  {
    const Watch pick = PickInFolderDialog(source, &title);
    SendMessageW(form->btSourcePath->Handle(), BM_CLICK, 0, 0);
    Settle();
  }
  EXPECT_EQ(title, L"Quelle (ZelvoraDemo.dat) suchen:");
  EXPECT_EQ(form->leSource->Text(), source + L"\\");
  EXPECT_TRUE(NextEnabled()) << "found there, no message";
  DeleteFileW((source + L"\\" + DataArchiveName).c_str());
  RemoveDirectoryW(source.c_str());
}

TEST_F(SetupForm, FreeSpaceIsGreenOrRed) {
  Start();
  TfmSetupMain& f = *form;
  const struct {
    std::wstring destination;
  } cases[] = {{L"C:\\Spiele\\Zelvora\\"}, {L"c:\\klein\\"}, {L"Q:\\Spiele\\"}, {L"\\\\server\\share\\"}};
  for (const auto& c : cases) {
    f.LeDestination->SetText(c.destination);
    f.UpdateDiskSpace();
    const DiskRoot root = DiskRootOf(c.destination);
    ULARGE_INTEGER available = {};
    const bool known = GetDiskFreeSpaceExW(root.root.c_str(), &available, nullptr, nullptr) != FALSE;
    const int64_t free = known ? int64_t(available.QuadPart) : -1;
    EXPECT_EQ(f.leFrei->Color(), free < RequiredSpace ? clRed : clLime) << WideToUtf8(c.destination);
    if (!known) {
      EXPECT_EQ(f.leFrei->Text(), L"-1 Byte");
    }
    EXPECT_EQ(f.leBenoetigt->Text(), L"460,00 MiByte");
  }
}
}  // namespace

// The standard message box that this thread shows, if it is up.
HWND ThreadMessageBox() {
  HWND box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM found) {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (lstrcmpW(cls, L"#32770") != 0 || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
      },
      LPARAM(&box));
  return box;
}

// Reads the box's text and answers OK once it is up; looks again later until then. It must
// not pump messages itself: the box comes up inside the start-up, which that pumping runs.
void AnswerMessageBox(std::wstring* text, int triesLeft = 200) {
  RunSoon([=] {
    HWND box = ThreadMessageBox();
    if (!box) {
      if (triesLeft > 0) AnswerMessageBox(text, triesLeft - 1);
      return;
    }
    wchar_t buffer[512] = {};
    GetDlgItemTextW(box, 0xFFFF, buffer, 512);
    *text = buffer;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }, 50);
}

TEST_F(SetupForm, MissingRightsShowTheMessageAndEndTheProgram) {
  SetupRightsCheck = [](uint32_t mask) { return mask; };  // as for a user without the privileges
  std::wstring boxText;
  AnswerMessageBox(&boxText);
  Start();
  SetupRightsCheck = EnablePrivileges;
  Application.ProcessMessages();

  EXPECT_EQ(boxText,
            L"Keine ausreichende Rechte zum Ausf\u00fchren des Setups!\n\rBitte mit Administrator Rechten "
            L"erneut ausf\u00fchren.");
  EXPECT_TRUE(Application.Terminated());
  // The start-up went no further: no source folder, no product texts.
  EXPECT_EQ(form->leSource->Text(), L"");
  EXPECT_EQ(form->stVersion->Caption().find(L"1.2.2.55"), std::wstring::npos);
}
