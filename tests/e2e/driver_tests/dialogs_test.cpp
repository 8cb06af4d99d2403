// Answering our own message dialog, the standard message box and the shell's folder dialog.
#include "fixture.h"

namespace zv::e2e {
namespace {

using namespace fixture;

// How a user answers a dialog: a button by its caption, or a key to the focused control.
struct Answer {
  const char* name;
  const wchar_t* button;  // nullptr: press `keys` instead
  std::vector<UINT> keys;
  const wchar_t* result;
};

const Answer kOwnDialogAnswers[] = {
    {"Yes", L"&Yes", {}, L"dialog=6"},
    {"NoWithoutAmpersand", L"No", {}, L"dialog=7"},
    {"Abort", L"&Abort", {}, L"dialog=3"},
    {"EnterPressesTheDefault", nullptr, {VK_RETURN}, L"dialog=6"},
    // Escape has no role in this dialog: Enter after it still answers Yes.
    {"EscapeDoesNothing", nullptr, {VK_ESCAPE, VK_RETURN}, L"dialog=6"},
};

class OwnDialog : public FixtureTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(OwnDialog, IsReadAndAnswered) {
  StartFixture();
  Control(kDialogButton).Click();
  Window dialog = WaitDialog(App(), kDialogClass);
  EXPECT_EQ(dialog.Text(), kDialogCaption);
  EXPECT_EQ(dialog.Owner(), Main());
  EXPECT_EQ(DialogText(dialog), kDialogText);
  EXPECT_EQ(ButtonCaptions(dialog), (std::vector<std::wstring>{L"&Yes", L"&No", L"&Abort"}))
      << "only the shown buttons count";
  EXPECT_EQ(dialog.FocusedControl(), dialog.Child(IDYES));

  const Answer& a = GetParam();
  if (a.button)
    PressButton(dialog, a.button);
  else
    for (UINT key : a.keys) dialog.PressKeyOnFocus(key);
  dialog.WaitGone();
  Control(kResultLabel).WaitText(a.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnDialog, ::testing::ValuesIn(kOwnDialogAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PressButton, NamesTheButtonsThereAreWhenTheWantedOneIsMissing) {
  // The desktop has no push buttons; the error must still say what was looked for.
  try {
    PressButton(Window(GetDesktopWindow()), L"&Retry");
    FAIL() << "pressed a button that does not exist";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("&Retry"), std::string::npos) << e.what();
  }
}

const Answer kMessageBoxAnswers[] = {
    {"Ok", L"OK", {}, L"message=1"},
    {"Cancel", L"Cancel", {}, L"message=2"},
    {"Enter", nullptr, {VK_RETURN}, L"message=1"},
    {"Escape", nullptr, {VK_ESCAPE}, L"message=2"},
};

class StandardMessageBox : public FixtureTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(StandardMessageBox, IsReadAndAnswered) {
  StartFixture();
  Control(kMessageButton).Click();
  Window box = WaitDialog(App(), L"#32770", std::wstring(kMessageCaption));
  EXPECT_EQ(box.Owner(), Main());
  EXPECT_EQ(DialogText(box), kMessageText);
  const Answer& a = GetParam();
  if (a.button)
    PressButton(box, a.button);
  else
    for (UINT key : a.keys) box.PressKey(key);
  box.WaitGone();
  Control(kResultLabel).WaitText(a.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardMessageBox, ::testing::ValuesIn(kMessageBoxAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

using FolderDialog = FixtureTest;

TEST_F(FolderDialog, PicksAFolderAndStartsAtThePreviousOne) {
  StartFixture();
  // Two folders, the second with a space and a non-ASCII letter.
  const std::wstring folders[] = {ScratchPath(L"first"), ScratchPath(L"Zweiter \u00d6rdner")};
  for (const auto& folder : folders) CreateFolders(folder);
  for (const auto& folder : folders) {
    SCOPED_TRACE(Narrow(folder));
    Control(kBrowseButton).Click();
    Window dialog = WaitFolderDialog(App());
    EXPECT_NE(DialogText(dialog).find(kBrowseTitle), std::wstring::npos) << Narrow(DialogText(dialog));
    PickFolder(dialog, folder);
    dialog.WaitGone();
    Control(kPathEdit).WaitText(folder);
  }
}

TEST_F(FolderDialog, RefusesAFolderItCannotSelect) {
  StartFixture();
  Control(kBrowseButton).Click();
  Window dialog = WaitFolderDialog(App());
  EXPECT_THROW(PickFolder(dialog, ScratchPath(L"does not exist")), DriverError);
  EXPECT_TRUE(dialog.Visible()) << "confirmed a folder that was not selected";
}

TEST_F(FolderDialog, CancelReturnsNothing) {
  StartFixture();
  Control(kBrowseButton).Click();
  Window dialog = WaitFolderDialog(App());
  PressButton(dialog, L"Cancel");
  dialog.WaitGone();
  Control(kPathEdit).WaitText(L"(cancelled)");
}

}  // namespace
}  // namespace zv::e2e
