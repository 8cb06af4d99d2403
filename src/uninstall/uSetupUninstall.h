// The uninstaller's one working operation: the replay of the uninstall script on the progress
// page of the main form.
#pragma once
#include <string>

#include "uninstall_run.h"

// The replay (see uninstall_run.h) shown on fmSetupMain's progress page: Next and Back are
// disabled while it runs; at the end Next reads text 7, Cancel is disabled and the result
// stands under the bar. What the replay left is listed in the system's error box.
void ReplayUninstallScript(const std::wstring& folder, ReplayScope scope = ProductReplayScope());
