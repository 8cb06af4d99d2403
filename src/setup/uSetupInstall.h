// The installation run that Next on the settings page starts.
#pragma once

// Set by a confirmed close question, cleared by Next just before the run; the run polls it.
extern bool CancelRequested;

// Runs the installation on the main form's progress page; leaves SetupStep at 0 after success
// and at -1 after failure. An error raised inside the run goes on to the caller once the run
// has saved its script and shown the failure.
void RunInstallation();
