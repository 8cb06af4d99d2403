// The privileges both programs enable in their own process token at start.
#pragma once
#include <cstdint>
#include <string>

// Bit 0..4: SeBackupPrivilege, SeRestorePrivilege, SeSecurityPrivilege,
// SeTakeOwnershipPrivilege, SeSystemProfilePrivilege. Both programs ask for all of them.
constexpr uint32_t kAllPrivileges = 31;

// Enables each privilege whose bit is set in Mask, every one tried even after a failure.
// Returns the bits of those that could not be enabled: 0 means all are. Other bits are ignored.
uint32_t EnablePrivileges(uint32_t mask);

// Enables one privilege, by its Windows name, in the process token. False when the token
// cannot be opened (reported through MessageCallback), the name is unknown, or the account does
// not hold the privilege.
bool EnablePrivilege(const std::wstring& name);

// The runtime's replaceable diagnostic procedure: level, code, text. The default discards.
using MessageCallbackProc = void (*)(int level, int code, const std::wstring& text);
extern MessageCallbackProc MessageCallback;
