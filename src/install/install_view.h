// What the installation run needs of the window it runs in. Setup's main form implements it on
// its progress page; the tests implement it with a recorder. All calls come on the GUI thread.
#pragma once
#include <windows.h>

#include <string>

class InstallArchive;

class InstallView {
 public:
  virtual ~InstallView() = default;

  // The source folder (where the data archive lies) and the destination folder, as the settings
  // page shows them; the run writes each back with its trailing backslash ensured.
  virtual std::wstring SourceFolder() = 0;
  virtual void SetSourceFolder(const std::wstring& folder) = 0;
  virtual std::wstring DestinationFolder() = 0;
  virtual void SetDestinationFolder(const std::wstring& folder) = 0;

  // The progress field: its label names the phase, its text the current activity.
  virtual void SetProgressLabel(const std::wstring& text) = 0;
  virtual void SetProgressText(const std::wstring& text) = 0;
  // The progress bar, 0 to 100.
  virtual void SetProgressPosition(int percent) = 0;
  // The result line under the progress bar, in the given colour and weight.
  virtual void SetResult(const std::wstring& text, COLORREF color, bool bold) = 0;
  // Next becomes available again under another caption; Cancel no longer.
  virtual void EnableNext(const std::wstring& caption) = 0;
  virtual void DisableCancel() = 0;

  // The user's choices: a desktop shortcut, and the start-menu folder (with its trailing
  // backslash; empty when the shell gave none).
  virtual bool DesktopChecked() = 0;
  virtual std::wstring StartMenuFolder() = 0;

  // Set once the user has confirmed that Setup is to be cancelled.
  virtual bool CancelRequested() = 0;
  // The wizard's step: 5 while the run works, 0 after success, -1 after failure.
  virtual int SetupStep() = 0;
  virtual void SetSetupStep(int step) = 0;

  // The standard message box: the text, one OK button, the application title as caption.
  virtual void ShowMessage(const std::wstring& text) = 0;
  // An error box; the archive component shows its failures here too.
  virtual void ShowError(const std::wstring& text) = 0;
  // Lets pending window messages through, so the window repaints and Cancel stays live.
  virtual void PumpMessages() = 0;

  // The archive component of the window; it keeps the archive open after the run.
  virtual InstallArchive& Archive() = 0;
};
