// The installation run that Next on the settings page starts.
#pragma once

// Set by a confirmed close question, cleared by Next just before the run; the run polls it.
extern bool CancelRequested;

// Extracts, registers and records the installation; leaves SetupStep at 0 after success and at
// -1 after failure, with the outcome shown on the progress page.
void RunInstallation();
