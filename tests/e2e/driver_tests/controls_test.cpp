// Finding controls and reading and working them as a user would.
#include "fixture.h"

namespace zv::e2e {
namespace {

using namespace fixture;

using Controls = FixtureTest;

// The fixture's controls in creation order, which is the order a user tabs through and the
// order EnumChildWindows reports.
const int kCreationOrder[] = {
    kDialogButton, kMessageButton, kBrowseButton, kStepButton, kLowButton, kPathEdit,
    kOptionCheck, kChoiceA, kChoiceB, kProgress, kFreeEdit, kBlueLabel, kPlainLabel, kRichEdit,
    kDisabledButton, kHiddenButton, kResultLabel, kEnvEdit, kProgramFilesEdit, kCwdEdit,
    kArgsEdit, kStatusBar};

TEST_F(Controls, EnumerationFollowsCreationOrder) {
  StartFixture();
  std::vector<int> ids;
  for (const Window& w : Main().Descendants()) ids.push_back(w.Id());
  EXPECT_EQ(ids, std::vector<int>(std::begin(kCreationOrder), std::end(kCreationOrder)));
  std::vector<int> direct;
  for (const Window& w : Main().Children()) direct.push_back(w.Id());
  EXPECT_EQ(direct, ids);
  EXPECT_EQ(Main().Child(L"Button", 2), Control(kBrowseButton));
  EXPECT_EQ(Main().Child(L"edit", 1), Control(kFreeEdit)) << "class names compare without case";
  EXPECT_THROW(Main().Child(L"msctls_progress32", 1), DriverError);
}

struct Found {
  int id;
  const wchar_t* className;
  const wchar_t* caption;  // as WM_GETTEXT gives it
  const wchar_t* lookup;   // how a test may name it
};

const Found kFound[] = {
    {kDialogButton, L"Button", L"&Dialog...", L"&Dialog..."},
    {kStepButton, L"Button", L"&Step", L"Step"},
    {kChoiceB, L"Button", L"Choice &B", L"Choice B"},
    {kFreeEdit, L"Edit", L"1,00 GiByte", L"1,00 GiByte"},
    {kBlueLabel, L"Static", L"Blue label text", L"Blue label text"},
    {kRichEdit, L"RichEdit50W", kRichText, kRichText},
    {kStatusBar, L"msctls_statusbar32", L"Ready", L"Ready"},
};

TEST_F(Controls, FoundByIdAndByClassAndCaption) {
  StartFixture();
  for (const Found& f : kFound) {
    SCOPED_TRACE(f.id);
    Window byId = Main().Child(f.id);
    EXPECT_EQ(_wcsicmp(byId.ClassName().c_str(), f.className), 0) << Narrow(byId.ClassName());
    EXPECT_EQ(byId.Text(), f.caption);
    EXPECT_EQ(Main().Child(f.className, f.lookup), byId);
  }
  EXPECT_FALSE(Main().FindChild(999));
  EXPECT_FALSE(Main().FindChild(L"Button", L"No such caption"));
  EXPECT_THROW(Main().Child(999), DriverError);
}

struct State {
  int id;
  bool enabled;
  bool visible;
  int check;  // -1: not a check box
};

const State kStates[] = {
    {kDialogButton, true, true, -1},
    {kDisabledButton, false, true, -1},
    {kHiddenButton, true, false, -1},
    {kOptionCheck, true, true, BST_CHECKED},
    {kChoiceA, true, true, BST_UNCHECKED},
    {kChoiceB, true, true, BST_UNCHECKED},
};

TEST_F(Controls, ReportEnabledVisibleAndChecked) {
  StartFixture();
  for (const State& s : kStates) {
    SCOPED_TRACE(s.id);
    Window w = Control(s.id);
    EXPECT_EQ(w.Enabled(), s.enabled);
    EXPECT_EQ(w.Visible(), s.visible);
    if (s.check >= 0) {
      EXPECT_EQ(w.CheckState(), s.check);
    }
  }
}

TEST_F(Controls, ReportPositionsInTheirParent) {
  StartFixture();
  RECT client = Main().ClientRect();
  EXPECT_EQ(client.right - client.left, 560);
  EXPECT_EQ(client.bottom - client.top, 390);
  struct {
    int id;
    RECT bounds;
  } const cases[] = {
      {kDialogButton, {10, 10, 110, 35}},
      {kProgress, {10, 100, 550, 117}},
      {kFreeEdit, {10, 125, 210, 147}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    RECT r = Control(c.id).BoundsInParent();
    EXPECT_EQ(r.left, c.bounds.left);
    EXPECT_EQ(r.top, c.bounds.top);
    EXPECT_EQ(r.right, c.bounds.right);
    EXPECT_EQ(r.bottom, c.bounds.bottom);
  }
  RECT onScreen = Main().ClientRectOnScreen();
  RECT button = Control(kDialogButton).Rect();
  EXPECT_EQ(button.left - onScreen.left, 10);
  EXPECT_EQ(button.top - onScreen.top, 10);
}

// Clicks as a user makes them, and what the program saw of them.
struct ClickCase {
  const char* name;
  std::vector<int> clicks;
  int option, choiceA, choiceB;
  const wchar_t* result;  // the program's own note of the last click
};

const ClickCase kClicks[] = {
    {"CheckBoxOff", {kOptionCheck}, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED, L"option=0"},
    {"CheckBoxOffAndOn", {kOptionCheck, kOptionCheck}, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED,
     L"option=1"},
    {"RadioB", {kChoiceB}, BST_CHECKED, BST_UNCHECKED, BST_CHECKED, L"choice=B"},
    {"RadioBThenA", {kChoiceB, kChoiceA}, BST_CHECKED, BST_CHECKED, BST_UNCHECKED, L"choice=A"},
};

class Click : public FixtureTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Click, ChecksAndNotifiesLikeAUser) {
  StartFixture();
  for (int id : GetParam().clicks) Control(id).Click();
  // Posted clicks are handled in order: once the last one is noted, all are done.
  Control(kResultLabel).WaitText(GetParam().result);
  EXPECT_EQ(Control(kOptionCheck).CheckState(), GetParam().option);
  EXPECT_EQ(Control(kChoiceA).CheckState(), GetParam().choiceA);
  EXPECT_EQ(Control(kChoiceB).CheckState(), GetParam().choiceB);
}

INSTANTIATE_TEST_SUITE_P(Cases, Click, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, ClickRefusesWhatAUserCouldNotClick) {
  StartFixture();
  EXPECT_THROW(Control(kDisabledButton).Click(), DriverError);
  EXPECT_THROW(Control(kHiddenButton).Click(), DriverError);
  Control(kDialogButton).Click();
  Window dialog = WaitDialog(App(), kDialogClass);
  EXPECT_FALSE(Main().Enabled()) << "the modal dialog leaves its owner enabled";
  EXPECT_THROW(Control(kStepButton).Click(), DriverError);
  PressButton(dialog, L"&No");
  dialog.WaitGone();
  Main().WaitEnabled(true);
  Control(kStepButton).Click();
  WaitFor([&] { return Control(kProgress).ProgressPos() == kProgressStart + kProgressStep; },
          "the step after the dialog");
}

TEST_F(Controls, ProgressFollowsClicksAndCommands) {
  StartFixture();
  Window progress = Control(kProgress);
  EXPECT_EQ(progress.ProgressRange(), std::make_pair(0, 100));
  EXPECT_EQ(progress.ProgressPos(), kProgressStart);
  Control(kStepButton).Click();
  WaitFor([&] { return progress.ProgressPos() == kProgressStart + kProgressStep; }, "one step");
  Main().PostCommand(kStepButton);
  WaitFor([&] { return progress.ProgressPos() == kProgressStart + 2 * kProgressStep; }, "two steps");
}

TEST_F(Controls, StatusBarPanelsGiveTextsAndWidths) {
  StartFixture();
  Window bar = Control(kStatusBar);
  auto panels = StatusPanels(bar);
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].text, L"Ready");
  EXPECT_EQ(panels[1].text, kPublisher);
  EXPECT_EQ(panels[0].right, kStatusPanel0Right);
  EXPECT_EQ(panels[1].right, -1);
  EXPECT_EQ(panels[0].rect.left, 0);
  EXPECT_EQ(panels[0].Width(), kStatusPanel0Right);
  // Panels are apart by the bar's border width.
  EXPECT_GE(panels[1].rect.left, panels[0].rect.right);
  EXPECT_LE(panels[1].rect.left, panels[0].rect.right + 4);
  // The last panel runs to the end of the bar (less its border).
  RECT client = bar.ClientRect();
  EXPECT_LE(panels[1].rect.right, client.right);
  EXPECT_GE(panels[1].rect.right, client.right - 4);
  EXPECT_EQ(StatusText(bar, 1), kPublisher);
}

}  // namespace
}  // namespace zv::e2e
