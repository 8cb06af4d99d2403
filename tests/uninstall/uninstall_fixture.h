// Helpers of the uninstaller's tests: a fresh main window and message dialog for each test, the
// dialog answered from inside its modal loop, scripts written in every encoding the reader takes.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fMyDialog.h"
#include "fUninstallMain.h"
#include "uninstall_view.h"
#include "files.h"
#include "raw_registry.h"

using zv::test::DeleteRegTree;
using zv::test::PathExists;
using zv::test::ReadFileBytes;
using zv::test::ReadFileIfThere;
using zv::test::RegKeyExists;
using zv::test::ScratchDir;
using zv::test::WriteFileBytes;

// What the message dialog showed when it was answered.
struct Question {
  std::wstring caption, text;
};

// Queues Probe behind the messages already posted to this thread; it runs when a message loop
// or pump reaches it.
void PostProbe(std::function<void()> probe);

// A fresh fmSetupMain and fmMyDialog, the catalogue emptied. The main window is not the
// application's main form here, so closing it hides it instead of ending the test program.
class UninstallForm : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Shows the window and waits for the start-up of its first activation.
  void ShowAndActivate();
  void Press(TButton* button);
  // Runs Next's handler as a click does, with the error display of the application captured.
  void ClickNext();
  TfmSetupMain& F() { return *form_; }

  // Queues the answer to the next message dialog: Button is pressed once it shows, then Then
  // runs (it may queue more input behind the answer). A dialog with no answer queued is
  // answered with Abort (a message with OK), so that a dialog the test did not expect cannot
  // hang it.
  void Answer(TButton* TfmMyDialog::*button, std::function<void()> then = nullptr);
  // Every dialog shown during the test, in order.
  std::vector<Question> questions;

  std::wstring shownError;  // what the application's error display received
  int errorsShown = 0;

 private:
  struct Pending {
    TButton* TfmMyDialog::*button;
    std::function<void()> then;
  };
  void WatchDialog(int generation);
  std::deque<Pending> answers_;
  std::unique_ptr<TfmSetupMain> form_;
  std::unique_ptr<TfmMyDialog> dialog_;
};

// Everything the replay shows, as it showed it; the question is answered with Answer.
class RecordingUninstallView : public UninstallView {
 public:
  bool answer = true;
  std::vector<Question> questions;
  bool held = false, closed = false;
  std::wstring progressLabel, progressText;
  std::vector<int> positions;
  int ends = 0, pumps = 0, step = 2;
  std::wstring result, nextCaption;
  bool success = false;
  std::vector<std::wstring> problems;

  void HoldButtons() override { held = true; }
  void SetProgressLabel(const std::wstring& text) override { progressLabel = text; }
  void SetProgressText(const std::wstring& text) override { progressText = text; }
  void SetProgressPosition(int percent) override { positions.push_back(percent); }
  void ShowEnd(const std::wstring& text, bool succeeded, const std::wstring& caption) override {
    ++ends;
    result = text;
    success = succeeded;
    nextCaption = caption;
  }
  bool Ask(const std::wstring& caption, const std::wstring& text) override {
    questions.push_back({caption, text});
    return answer;
  }
  void ShowProblems(const std::wstring& text) override { problems.push_back(text); }
  void PumpMessages() override { ++pumps; }
  void CloseWindow() override { closed = true; }
  void SetSetupStep(int value) override { step = value; }
};

enum class ScriptEncoding { Ansi, Utf8Bom, Utf16Le, Utf16Be };

// The bytes of Text in Encoding, byte-order mark included.
std::string EncodeText(const std::wstring& text, ScriptEncoding encoding);
