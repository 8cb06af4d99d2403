// The installation run that Next on the settings page starts.
#pragma once
#include "install_view.h"

// Extracts the data archive from the source folder into the destination folder entry by entry,
// recording each change in the uninstall script before it is made (moving a file already there
// into the backup folder first), registers the uninstaller, creates the shortcuts and writes the
// product key; shows the outcome on View and leaves SetupStep at 0 after success, -1 after
// failure. The script is saved into the uninstall folder on every way out once the archive was
// found; with the archive missing or unreadable nothing is changed and no script is written.
// An error raised inside the run propagates after that final step, the run then counting as
// failed; so does a script that cannot be saved.
void RunInstallation(InstallView& view);

// The progress bar after entry Index of Count: Index / Count * 100, a half to the even neighbour.
int EntryProgressPercent(int index, int count);
