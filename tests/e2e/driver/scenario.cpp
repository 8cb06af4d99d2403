#include "scenario.h"

#include <iostream>

namespace zv::e2e {

namespace {

std::wstring Sanitize(const char* text) {
  std::wstring out = Widen(text ? text : "");
  for (auto& c : out)
    if (wcschr(L"\\/:*?\"<>|", c)) c = L'_';
  return out;
}

}  // namespace

std::wstring ScenarioTest::TestPathPart() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return Sanitize(info->test_suite_name()) + L"\\" + Sanitize(info->name());
}

void ScenarioTest::SetUp() {
  scratch_ = ScratchRoot() + L"\\" + TestPathPart();
  RemoveTree(scratch_);
  CreateFolders(scratch_);
}

void ScenarioTest::TearDown() {
  if (HasFailure()) {
    try {
      std::wstring path = ScreenshotOfScreen(L"FAILED");
      std::cout << "screen at failure: " << Narrow(path) << "\n";
    } catch (const std::exception& e) {
      std::cout << "no screenshot at failure: " << e.what() << "\n";
    }
  }
  KillAll();
}

Process& ScenarioTest::Start(const LaunchOptions& options) {
  processes_.push_back(std::make_unique<Process>(Process::Start(options)));
  return *processes_.back();
}

void ScenarioTest::KillAll() {
  for (auto& process : processes_) process->Kill();
  processes_.clear();
}

std::wstring ScenarioTest::ShotPath(const std::wstring& name) const {
  return ScreensDir() + L"\\" + TestPathPart() + L"-" + name + L".png";
}

std::wstring ScenarioTest::Screenshot(const Window& window, const std::wstring& name) {
  std::wstring path = ShotPath(name);
  window.BringToFront();
  SavePng(CaptureSettled(window), path);
  return path;
}

std::wstring ScenarioTest::ScreenshotOfScreen(const std::wstring& name) {
  std::wstring path = ShotPath(name);
  SavePng(CaptureScreen(), path);
  return path;
}

}  // namespace zv::e2e
