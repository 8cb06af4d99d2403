// What the programs ask of the machine they run on: environment variables and free disk space.
#pragma once
#include <cstdint>
#include <string>

// The variable's value; "" when it is not set.
std::wstring EnvironmentVariable(const wchar_t* name);

// Bytes available to the current user on the drive of Root (a drive root such as "C:\" or a share
// "\\server\share\"; "" for the current folder's drive); -1 when unknown. A drive without a medium
// answers "unknown" without the system's error box.
int64_t FreeBytesOnDrive(const std::wstring& root);
