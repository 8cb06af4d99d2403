// The replay of the uninstall script, told only through the window it runs in.
#pragma once
#include <string>

#include "replay_scope.h"
#include "uninstall_view.h"

// What the replay may reach on this machine besides the installation folder: the product's
// start-menu folder, the desktop links and the product's registry keys.
ReplayScope ProductReplayScope();

// Reads "uninstall.dat" from Folder (the program's own folder, with its trailing backslash) and
// undoes its lines inside Scope (the destination is the folder above Folder, when the script's
// header names Folder), showing progress and the result on View. Asks before going on without a
// script; any answer but Yes closes the window. A line that cannot be carried out is tried once
// more after the others; what still fails is listed, the result is red and the product stays
// registered, so that the uninstaller can be run again. Lines outside the scope are passed over
// and listed. When nothing failed the uninstaller removes its own traces (see
// RemoveUninstallerTraces). On every way out the end is shown (green when nothing failed, red
// otherwise) and the step is 0. An error (a script that exists but cannot be read) passes on to
// the caller after that. A call while a replay runs does nothing.
void ReplayUninstallScript(UninstallView& view, const std::wstring& folder, ReplayScope scope);

// True while a replay runs (the main form then holds back a close until it ends).
bool ReplayRunning();
