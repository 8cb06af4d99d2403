// What the uninstaller's replay needs of the window it runs in. The main form implements it on
// its progress page; the tests implement it with a recorder. All calls come on the GUI thread.
#pragma once
#include <string>

class UninstallView {
 public:
  virtual ~UninstallView() = default;

  // Next and Back are held while the replay runs.
  virtual void HoldButtons() = 0;
  // The progress field: its label names the phase, its text the current activity.
  virtual void SetProgressLabel(const std::wstring& text) = 0;
  virtual void SetProgressText(const std::wstring& text) = 0;
  // The progress bar, 0 to 100.
  virtual void SetProgressPosition(int percent) = 0;
  // The end of every replay: the bar back to 0, Next available again under NextCaption, Cancel
  // no longer, and Result in bold, green when the replay succeeded and red when not.
  virtual void ShowEnd(const std::wstring& result, bool success, const std::wstring& nextCaption) = 0;
  // The program's question box; true when the user answered Yes.
  virtual bool Ask(const std::wstring& caption, const std::wstring& text) = 0;
  // The lines the replay could not carry out or passed over, as the user reads them.
  virtual void ShowProblems(const std::wstring& text) = 0;
  // Lets pending window messages through, so the window repaints and a close is noted.
  virtual void PumpMessages() = 0;
  // The user declined to go on: the window closes.
  virtual void CloseWindow() = 0;
  // The wizard's step: 0 once the replay has ended, when Next ends the program.
  virtual void SetSetupStep(int step) = 0;
};
