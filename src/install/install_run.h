// The installation run that Next on the settings page starts.
#pragma once
#include "install_view.h"

// Extracts the data archive from the source folder into the destination folder entry by entry,
// registers the uninstaller, creates the shortcuts and writes the product key; shows the outcome
// on View and leaves SetupStep at 0 after success, -1 after failure.
// The uninstall script is a journal: each line is in the file before the change it records, and
// the uninstaller is in its folder before the first entry, so that a run that is killed, fails
// or is cancelled at any point can be taken back by it. A file already at a target is moved into
// the backup folder first; when that cannot be done the run stops before touching it. Nothing at
// all is changed when the archive is missing or unreadable, an entry's name is refused, or the
// uninstaller is missing beside Setup. A second installation into a folder where the product is
// still installed, or where an earlier run did not finish, goes on from that run's script.
// An error raised inside the run propagates after the final step, the run then counting as
// failed; so does a script that cannot be written.
void RunInstallation(InstallView& view);

// The progress bar after entry Index of Count: Index / Count * 100, a half to the even neighbour.
int EntryProgressPercent(int index, int count);
