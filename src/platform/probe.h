// The start-up probe: the program's own folder and the process-wide number format.
#pragma once
#include <string>

// Records ProgramDir and fixes the number separators to "." (thousands) and "," (decimals).
// Returns true.
bool ProbeWindows();

// The folder of the running program file, with its trailing backslash; "" before the probe.
const std::wstring& ProgramDir();

// The full path of the running program file, from the loader (not from argument 0 of the
// command line, which may lack the folder or be cut at a blank).
std::wstring ModulePath();
