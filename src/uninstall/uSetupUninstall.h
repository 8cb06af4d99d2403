// The uninstaller's one working operation: the replay of the uninstall script on the progress
// page of the main form.
#pragma once
#include <string>

#include "replay_scope.h"

// What the replay may reach on this machine besides the installation folder: the product's
// start-menu folder, the desktop links and the product's registry keys.
ReplayScope ProductReplayScope();

// Reads "uninstall.dat" from Folder (the program's own folder, with its trailing backslash) and
// undoes its lines inside Scope (the destination is the folder above Folder, when the script's
// header names Folder), showing progress and the result on fmSetupMain. Asks before going on
// without a script; No or Abort close the main window. A line that cannot be carried out is
// tried once more after the others; what still fails is listed in an error box, the result is red
// and the product stays registered, so that the uninstaller can be run again. Lines outside the
// scope are passed over and listed. When nothing failed the uninstaller removes its own traces
// (see RemoveUninstallerTraces). On every way out Next is enabled with text 7, Cancel disabled
// and the result shown (green when nothing failed, red otherwise), and SetupStep is 0. An error
// (a script that exists but cannot be read) passes on to the caller after that. Next and Back
// are disabled while it runs. A call while a replay runs does nothing.
void ReplayUninstallScript(const std::wstring& folder, ReplayScope scope = ProductReplayScope());

// True while ReplayUninstallScript runs (the main form then holds back a close until it ends).
bool ReplayRunning();
