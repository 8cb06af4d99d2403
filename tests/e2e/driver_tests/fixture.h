// The driver tests' base: the fixture program started per test, its main window found.
#pragma once
#include "fixture_ids.h"
#include "scenario.h"

namespace zv::e2e {

class FixtureTest : public ScenarioTest {
 protected:
  // Starts the fixture program and waits for its main window.
  Window StartFixture(std::vector<std::wstring> arguments = {}) {
    LaunchOptions options;
    options.program = ProgramPath(L"fixture_app");
    options.arguments = std::move(arguments);
    app_ = &Start(options);
    main_ = WaitMainWindow(*app_, fixture::kMainClass);
    return main_;
  }
  Process& App() { return *app_; }
  const Window& Main() const { return main_; }
  Window Control(int id) const { return main_.Child(id); }

 private:
  Process* app_ = nullptr;
  Window main_;
};

}  // namespace zv::e2e
