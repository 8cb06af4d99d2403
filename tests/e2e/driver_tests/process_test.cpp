// Starting programs: command line, environment, working folder, the main window, exit and kill.
#include "fixture.h"
#include "winhandles.h"

#include <shellapi.h>

namespace zv::e2e {
namespace {

TEST(QuoteArgument, SplitsBackToTheSameArguments) {
  const std::vector<std::wstring> arguments = {
      L"plain", L"two words", L"", L"say \"hi\"", L"C:\\dir\\", L"C:\\my dir\\",
      L"a\\\\\"b", L"tab\there", L"\\\\server\\share"};
  std::wstring line = L"prog.exe";
  for (const auto& a : arguments) line += L" " + QuoteArgument(a);
  int argc = 0;
  const LocalMemory memory(CommandLineToArgvW(line.c_str(), &argc));
  ASSERT_TRUE(memory);
  wchar_t* const* argv = static_cast<wchar_t* const*>(memory.get());
  const std::vector<std::wstring> parsed(argv + 1, argv + argc);
  EXPECT_EQ(parsed, arguments) << Narrow(line);
}

std::vector<std::wstring> Entries(const std::wstring& block) {
  std::vector<std::wstring> entries;
  for (const wchar_t* p = block.c_str(); *p; p += wcslen(p) + 1) entries.emplace_back(p);
  return entries;
}

bool Has(const std::wstring& block, const std::wstring& entry) {
  auto entries = Entries(block);
  return std::count(entries.begin(), entries.end(), entry) == 1;
}

bool HasName(const std::wstring& block, const std::wstring& name) {
  for (const auto& e : Entries(block))
    if (_wcsnicmp(e.c_str(), (name + L"=").c_str(), name.size() + 1) == 0) return true;
  return false;
}

TEST(EnvironmentBlock, SetsOverridesAndRemovesWithoutRegardToCase) {
  SetEnvironmentVariableW(L"ZV_BLOCK_KEEP", L"kept");
  SetEnvironmentVariableW(L"ZV_BLOCK_GONE", L"x");
  std::wstring block = BuildEnvironmentBlock({{L"zv_block_keep", L"new"},
                                              {L"ZV_BLOCK_GONE", std::nullopt},
                                              {L"ZV_BLOCK_ADDED", L"a=b"}});
  std::vector<std::wstring> entries = Entries(block);
  EXPECT_TRUE(Has(block, L"zv_block_keep=new"));
  EXPECT_FALSE(Has(block, L"ZV_BLOCK_KEEP=kept"));
  EXPECT_FALSE(Has(block, L"ZV_BLOCK_GONE=x"));
  EXPECT_TRUE(Has(block, L"ZV_BLOCK_ADDED=a=b"));
  // Sorted as Windows wants it: names compared in upper case.
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return CompareStringOrdinal(a.c_str(), int(a.find(L'=', 1)), b.c_str(), int(b.find(L'=', 1)),
                                TRUE) == CSTR_LESS_THAN;
  }));
  // A starting program derives ProgramFiles from ProgramW6432 (64-bit under Wine) or from
  // ProgramFiles(x86) (32-bit): all three change.
  std::wstring moved = BuildEnvironmentBlock({{L"ProgramFiles", L"D:\\P"}, {L"CommonProgramFiles", L"D:\\C"}});
  for (const wchar_t* entry : {L"ProgramFiles=D:\\P", L"ProgramW6432=D:\\P", L"ProgramFiles(x86)=D:\\P",
                               L"CommonProgramFiles=D:\\C", L"CommonProgramW6432=D:\\C",
                               L"CommonProgramFiles(x86)=D:\\C"})
    EXPECT_TRUE(Has(moved, entry)) << Narrow(entry);
  std::wstring gone = BuildEnvironmentBlock({{L"programfiles", std::nullopt}});
  EXPECT_FALSE(HasName(gone, L"ProgramFiles"));
  EXPECT_FALSE(HasName(gone, L"ProgramW6432"));
  EXPECT_FALSE(HasName(gone, L"ProgramFiles(x86)"));
  EXPECT_TRUE(HasName(gone, L"CommonProgramW6432")) << "removed more than asked";
  EXPECT_TRUE(HasName(gone, L"CommonProgramFiles(x86)")) << "removed more than asked";
  std::wstring both = BuildEnvironmentBlock({{L"ProgramFiles", L"A"}, {L"ProgramW6432", L"B"}});
  EXPECT_TRUE(Has(both, L"ProgramW6432=B"));
  EXPECT_TRUE(Has(both, L"ProgramFiles(x86)=A"));
  ASSERT_GE(block.size(), 2u);
  EXPECT_EQ(block.substr(block.size() - 2), std::wstring(2, L'\0'));
}

// What the fixture shows of its start: ZV_FIXTURE_VALUE, ProgramFiles, current folder, arguments.
struct LaunchCase {
  const char* name;
  std::map<std::wstring, std::optional<std::wstring>> environment;
  bool scratchAsWorkDir;
  std::vector<std::wstring> arguments;
  const wchar_t* value;
  const wchar_t* programFiles;  // nullptr: whatever the prefix has
  const wchar_t* args;
};

const LaunchCase kLaunches[] = {
    {"Defaults", {}, false, {}, L"(unset)", nullptr, L""},
    {"Overrides",
     {{L"ZV_FIXTURE_VALUE", L"Gr\u00fc\u00dfe aus Wine"}, {L"programfiles", L"D:\\Programme"}},
     true, {L"--flag", L"two words"}, L"Gr\u00fc\u00dfe aus Wine", L"D:\\Programme",
     L"--flag|two words"},
    {"Removes", {{L"ProgramFiles", std::nullopt}}, true, {L"C:\\my dir\\"}, L"(unset)", L"(unset)",
     L"C:\\my dir\\"},
};

class Launch : public FixtureTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, ProgramSeesItsCommandLineEnvironmentAndFolder) {
  const LaunchCase& c = GetParam();
  LaunchOptions options;
  options.program = ProgramPath(L"fixture_app");
  options.arguments = c.arguments;
  options.environment = c.environment;
  if (c.scratchAsWorkDir) options.workDir = Scratch();
  Process& app = Start(options);
  Window main = WaitMainWindow(app, fixture::kMainClass);

  EXPECT_EQ(main.Child(fixture::kEnvEdit).Text(), c.value);
  if (c.programFiles) {
    EXPECT_EQ(main.Child(fixture::kProgramFilesEdit).Text(), c.programFiles);
  }
  std::wstring programFolder = options.program.substr(0, options.program.find_last_of(L'\\'));
  EXPECT_EQ(main.Child(fixture::kCwdEdit).Text(), c.scratchAsWorkDir ? Scratch() : programFolder);
  EXPECT_EQ(main.Child(fixture::kArgsEdit).Text(), c.args);
}

INSTANTIATE_TEST_SUITE_P(Cases, Launch, ::testing::ValuesIn(kLaunches),
                         [](const auto& info) { return std::string(info.param.name); });

WindowQuery Query(DWORD processId, const std::wstring& className = L"",
                  const std::optional<std::wstring>& caption = std::nullopt) {
  WindowQuery query;
  query.processId = processId;
  query.className = className;
  query.caption = caption;
  return query;
}

using MainWindow = FixtureTest;

TEST_F(MainWindow, IsFoundWhenItShowsLateAndByCaption) {
  LaunchOptions options;
  options.program = ProgramPath(L"fixture_app");
  options.arguments = {L"--delay-ms", L"1500", L"--title", L"Late Window"};
  Process& app = Start(options);
  EXPECT_TRUE(FindTopLevel(Query(app.Id())).empty()) << "the window showed before its delay";
  Window main = WaitMainWindow(app, L"", std::wstring(L"Late Window"));
  EXPECT_EQ(main.ClassName(), fixture::kMainClass);
  EXPECT_EQ(main.ProcessId(), app.Id());
  EXPECT_FALSE(main.Owner());
  EXPECT_FALSE(main.Parent());

  WindowQuery other = Query(app.Id(), fixture::kMainClass, std::wstring(fixture::kMainCaption));
  EXPECT_TRUE(FindTopLevel(other).empty()) << "matched a caption it does not have";
  WindowQuery wrongClass = Query(app.Id(), L"NoSuchClass");
  EXPECT_TRUE(FindTopLevel(wrongClass).empty());
  WindowQuery otherProcess = Query(GetCurrentProcessId(), fixture::kMainClass);
  EXPECT_TRUE(FindTopLevel(otherProcess).empty());
}

TEST_F(MainWindow, MayBeOwnedByAHiddenWindow) {
  Window main = StartFixture({L"--hidden-owner"});
  ASSERT_TRUE(main.Owner()) << "the fixture did not give its window an owner";
  EXPECT_FALSE(main.Owner().Visible());
  // Its own dialog has a visible owner: a dialog, not a main window.
  Control(fixture::kDialogButton).Click();
  Window dialog = WaitDialog(App(), fixture::kDialogClass);
  WindowQuery unowned = Query(App().Id());
  unowned.owner = WindowQuery::Owner::None;
  EXPECT_EQ(FindTopLevel(unowned), std::vector<Window>{main});
  WindowQuery owned = Query(App().Id());
  owned.owner = WindowQuery::Owner::Some;
  EXPECT_EQ(FindTopLevel(owned), std::vector<Window>{dialog});
}

TEST_F(MainWindow, WaitGivesUpWithADescriptiveError) {
  StartFixture();
  WindowQuery query = Query(App().Id(), L"NoSuchClass");
  try {
    WaitTopLevel(query, Millis(300));
    FAIL() << "found a window that does not exist";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchClass"), std::string::npos) << e.what();
  }
}

struct ExitCase {
  const char* name;
  void (Window::*close)() const;
  const wchar_t* code;
  DWORD expected;
};

const ExitCase kExits[] = {
    {"CloseMessage", &Window::Close, L"0", 0},
    {"CloseMessageWithCode", &Window::Close, L"7", 7},
    {"SystemMenuClose", &Window::SysClose, L"42", 42},
};

class Exit : public FixtureTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(Exit, ReportsTheExitCode) {
  Window main = StartFixture({L"--exit", GetParam().code});
  EXPECT_TRUE(App().Running());
  (main.*GetParam().close)();
  auto code = App().WaitExit();
  ASSERT_TRUE(code) << "the program did not end";
  EXPECT_EQ(*code, GetParam().expected);
  EXPECT_FALSE(App().Running());
  EXPECT_FALSE(main.Exists());
}

INSTANTIATE_TEST_SUITE_P(Cases, Exit, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

using Kill = FixtureTest;

TEST_F(Kill, EndsTheProgramAndItsWindows) {
  Window main = StartFixture();
  Control(fixture::kDialogButton).Click();
  WaitDialog(App(), fixture::kDialogClass);
  App().Kill();
  EXPECT_FALSE(App().Running());
  EXPECT_EQ(App().WaitExit(Millis(0)), std::optional<DWORD>(0xDEAD));
  EXPECT_TRUE(PollUntil([&] { return !main.Exists(); })) << "the main window outlived its process";
  EXPECT_FALSE(HasVisibleWindows(App().Id()));
}

TEST_F(Kill, HappensWhenTheProcessObjectGoesAway) {
  DWORD pid = 0;
  KernelHandle watch;
  {
    LaunchOptions options;
    options.program = ProgramPath(L"fixture_app");
    Process process = Process::Start(options);
    WaitMainWindow(process, fixture::kMainClass);
    pid = process.Id();
    watch.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_TRUE(watch);
  }
  EXPECT_EQ(WaitForSingleObject(watch.get(), 0), WAIT_OBJECT_0) << "the process outlived its object";
  EXPECT_FALSE(HasVisibleWindows(pid));
}

TEST_F(Kill, KillAllEndsEveryStartedProgram) {
  LaunchOptions options;
  options.program = ProgramPath(L"fixture_app");
  Process& first = Start(options);
  Process& second = Start(options);
  WaitMainWindow(first, fixture::kMainClass);
  WaitMainWindow(second, fixture::kMainClass);
  DWORD ids[] = {first.Id(), second.Id()};
  KillAll();
  for (DWORD id : ids) EXPECT_FALSE(HasVisibleWindows(id)) << id;
}

}  // namespace
}  // namespace zv::e2e
