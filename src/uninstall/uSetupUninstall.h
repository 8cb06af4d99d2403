// The uninstaller's one working operation: the replay of the uninstall script on the progress
// page of the main form.
#pragma once
#include <string>

// Reads "uninstall.dat" from Folder (the program's own folder, with its trailing backslash) and
// undoes its lines, showing progress and the result on fmSetupMain. Asks before going on
// without a script; No or Abort close the main window. On every way out Next is enabled with
// text 7, Cancel disabled and the result shown (green on success, red otherwise), and SetupStep
// is 0. An error (a script that exists but cannot be read) passes on to the caller after that.
// Next and Back are disabled while it runs. A call while a replay runs does nothing.
void ReplayUninstallScript(const std::wstring& folder);

// True while ReplayUninstallScript runs (the main form then holds back a close until it ends).
bool ReplayRunning();
