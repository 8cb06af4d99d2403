#include <gtest/gtest.h>

#include <memory>

#include "fMyDialog.h"
#include "forms_test_util.h"

namespace {
class MyDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    FormArgs f;
    f.caption = L"Owner";
    owner = std::make_unique<TForm>(f);
    owner->Show();
    dialog = std::make_unique<TfmMyDialog>();
    fmMyDialog = dialog.get();
  }
  void TearDown() override {
    fmMyDialog = nullptr;
    dialog.reset();
    owner.reset();
  }

  struct Seen {
    bool shown = false;
    bool yes = false, no = false, abort = false, ok = false;
    std::wstring caption, text;
    HWND focus = nullptr;
    bool ownerEnabled = true;
  };
  // Looks at the dialog once it is up, then does Act.
  void WhenShown(Seen& seen, std::function<void()> act) {
    RunSoon([this, &seen, act] {
      TfmMyDialog& d = *dialog;
      seen.shown = IsWindowVisible(d.Handle());
      seen.yes = IsWindowVisible(d.btYes->Handle());
      seen.no = IsWindowVisible(d.btNo->Handle());
      seen.abort = IsWindowVisible(d.btAbort->Handle());
      seen.ok = IsWindowVisible(d.btOk->Handle());
      seen.caption = d.Caption();
      seen.text = d.Label1->Caption();
      seen.focus = GetFocus();
      seen.ownerEnabled = IsWindowEnabled(owner->Handle());
      act();
    });
  }
  void Press(TButton* b) { PostMessageW(b->Handle(), BM_CLICK, 0, 0); }
  void Enter() { PostMessageW(GetFocus(), WM_KEYDOWN, VK_RETURN, 0); }

  std::unique_ptr<TForm> owner;
  std::unique_ptr<TfmMyDialog> dialog;
};

TEST_F(MyDialog, GeometryAndButtonsAsDesigned) {
  TfmMyDialog& d = *dialog;
  EXPECT_EQ(d.ClientWidth(), 421);
  EXPECT_EQ(d.ClientHeight(), 98);
  EXPECT_EQ(GetWindowLongPtrW(d.Handle(), GWL_STYLE) & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX), 0);
  const struct {
    TButton* button;
    int left;
    const wchar_t* caption;
    int result;
  } buttons[] = {{d.btYes, 103, L"&Yes", mrYes}, {d.btNo, 184, L"&No", mrNo},
                 {d.btAbort, 266, L"&Abort", mrAbort}, {d.btOk, 184, L"&Ok", mrOk}};
  for (const auto& b : buttons) {
    EXPECT_EQ(b.button->Left(), b.left);
    EXPECT_EQ(b.button->Top(), 65);
    EXPECT_EQ(b.button->Width(), 75);
    EXPECT_EQ(b.button->Height(), 25);
    EXPECT_EQ(b.button->Caption(), b.caption);
    EXPECT_EQ(b.button->ModalResult(), b.result);
    EXPECT_EQ(b.button->Tag(), 0) << "the dialog is never translated";
  }
  // Tab order is the order of the windows: Yes, No, Abort, OK, and no tab stop after OK.
  EXPECT_EQ(GetWindow(d.btYes->Handle(), GW_HWNDNEXT), d.btNo->Handle());
  EXPECT_EQ(GetWindow(d.btNo->Handle(), GW_HWNDNEXT), d.btAbort->Handle());
  EXPECT_EQ(GetWindow(d.btAbort->Handle(), GW_HWNDNEXT), d.btOk->Handle());
  for (HWND h = GetWindow(d.btOk->Handle(), GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP, 0);
  for (HWND h = GetWindow(d.btYes->Handle(), GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
    EXPECT_EQ(GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP, 0);
}

TEST_F(MyDialog, QuestionShowsThreeButtonsAndAnswersWithThePressedOne) {
  const struct {
    TButton* TfmMyDialog::*button;
    int result;
  } cases[] = {{&TfmMyDialog::btYes, 6}, {&TfmMyDialog::btNo, 7}, {&TfmMyDialog::btAbort, 3}};
  for (const auto& c : cases) {
    Seen seen;
    WhenShown(seen, [&] { Press((*dialog).*(c.button)); });
    EXPECT_EQ(ShowMyDialog(L"Confirm", L"Sind Sie sicher?", dkQuestion), c.result);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.yes && seen.no && seen.abort);
    EXPECT_FALSE(seen.ok);
    EXPECT_EQ(seen.caption, L"Confirm");
    EXPECT_EQ(seen.text, L"Sind Sie sicher?");
    EXPECT_FALSE(seen.ownerEnabled) << "modal: the rest of the program waits";
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
  }
}

TEST_F(MyDialog, EnterAnswersYesOnAQuestionAndOkOnAnError) {
  Seen seen;
  WhenShown(seen, [&] { Enter(); });
  EXPECT_EQ(ShowMyDialog(L"Confirm", L"Abbrechen?", dkQuestion), mrYes);
  EXPECT_EQ(seen.focus, dialog->btYes->Handle());

  Seen error;
  WhenShown(error, [&] { Enter(); });
  EXPECT_EQ(ShowMyDialog(L"Error", L"Installations-Datei nicht gefunden!", dkError), mrOk);
  EXPECT_EQ(error.focus, dialog->btOk->Handle());

  // A second question after the error: OK hidden again, Yes holds the focus again.
  Seen again;
  WhenShown(again, [&] { Enter(); });
  EXPECT_EQ(ShowMyDialog(L"Confirm", L"Noch einmal?", dkQuestion), mrYes);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.focus, dialog->btYes->Handle());
}

TEST_F(MyDialog, ErrorShowsOnlyOkInTheMiddleWithTheErrorIcon) {
  Seen seen;
  bool iconShown = false;
  WhenShown(seen, [&] {
    iconShown = dialog->Image1->HasPicture();
    Press(dialog->btOk);
  });
  const std::wstring text = std::wstring(L"Installations-Datei nicht gefunden!") + L"\n\r" +
                            L"Bitte richtiges Verzeichnis ausw\u00e4hlen.";
  EXPECT_EQ(ShowMyDialog(L"Error", text, dkError), mrOk);
  EXPECT_TRUE(seen.ok);
  EXPECT_FALSE(seen.yes || seen.no || seen.abort);
  EXPECT_TRUE(iconShown);
  EXPECT_EQ(dialog->ClientWidth(), 421) << "a long text does not change the dialog's size";
  EXPECT_GT(dialog->Label1->Height(), 20) << "two lines";
}

TEST_F(MyDialog, OtherKindsShowNothingAndAnswerZero) {
  for (DialogKind kind : {DialogKind(0), DialogKind(2), DialogKind(4), DialogKind(255)}) {
    Seen seen;
    EXPECT_EQ(ShowMyDialog(L"Confirm", L"?", kind), 0) << int(kind);
    EXPECT_FALSE(IsWindowVisible(dialog->Handle()));
  }
}

TEST_F(MyDialog, ClosingItOtherwiseIsNoConsent) {
  Seen seen;
  WhenShown(seen, [&] { PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(ShowMyDialog(L"Confirm", L"?", dkQuestion), mrCancel);
  Seen escape;
  WhenShown(escape, [&] {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    RunSoon([&] { Press(dialog->btNo); }, 50);
  });
  EXPECT_EQ(ShowMyDialog(L"Confirm", L"?", dkQuestion), mrNo) << "Escape presses nothing";
}
}  // namespace
