// The base of every end-to-end test: a fresh scratch folder per test in the build tree, the
// programs it starts (killed at the end, whatever happened), screenshots into the build tree,
// and a capture of the whole screen when the test failed.
//
// A scenario program names the programs it drives in its CMakeLists.txt:
//   zv_add_test(NAME e2e_setup SOURCES setup_test.cpp LIBS zv_driver GUI)
//   zv_e2e_programs(e2e_setup Setup uninstall)
// and finds them with ProgramPath(L"Setup").
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "capture.h"
#include "dialogs.h"
#include "files.h"
#include "paths.h"
#include "started_process.h"
#include "raw_registry.h"
#include "shortcut.h"
#include "statusbar.h"
#include "window.h"

#ifndef ZV_E2E_PROGRAMS
#define ZV_E2E_PROGRAMS ""
#endif

namespace zv::e2e {

// The built program of that CMake target (internal to each test program, which has its own list).
static inline std::wstring ProgramPath(const std::wstring& target) {
  return FindProgram(ZV_E2E_PROGRAMS, target);
}

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // This test's own empty folder: <build>\e2e-scratch\<suite>\<test> (no trailing backslash).
  const std::wstring& Scratch() const { return scratch_; }
  std::wstring ScratchPath(const std::wstring& relative) const { return scratch_ + L"\\" + relative; }

  // Starts a program that lives until the test ends (or is killed then).
  Process& Start(const LaunchOptions& options);
  // Kills every program this test started.
  void KillAll();

  // Saves a settled capture of the window as <build>\screens\<suite>\<test>-<name>.png and
  // returns the path.
  std::wstring Screenshot(const Window& window, const std::wstring& name);
  std::wstring ScreenshotOfScreen(const std::wstring& name);

  // "<suite>\<test>" with characters that cannot be in a file name replaced.
  static std::wstring TestPathPart();

 private:
  std::wstring ShotPath(const std::wstring& name) const;
  std::wstring scratch_;
  std::vector<std::unique_ptr<Process>> processes_;
};

}  // namespace zv::e2e
