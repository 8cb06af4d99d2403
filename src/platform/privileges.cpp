#include "privileges.h"

#include <windows.h>

#include "winhandles.h"

namespace {

void DiscardMessage(int, int, const std::wstring&) {}

struct PrivilegeBit {
  uint32_t bit;
  const wchar_t* name;
};
const PrivilegeBit kPrivilegeBits[] = {
    {1, L"SeBackupPrivilege"},        {2, L"SeRestorePrivilege"},
    {4, L"SeSecurityPrivilege"},      {8, L"SeTakeOwnershipPrivilege"},
    {16, L"SeSystemProfilePrivilege"},
};

}  // namespace

MessageCallbackProc MessageCallback = DiscardMessage;

uint32_t EnablePrivileges(uint32_t mask) {
  uint32_t failed = 0;
  for (const PrivilegeBit& p : kPrivilegeBits)
    if ((mask & p.bit) && !EnablePrivilege(p.name)) failed |= p.bit;
  return failed;
}

bool EnablePrivilege(const std::wstring& name) {
  KernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) {
    const DWORD error = GetLastError();
    if (MessageCallback) MessageCallback(3, 0, L"OpenProcessToken Error= " + std::to_wstring(error));
    return false;
  }
  TOKEN_PRIVILEGES wanted = {};
  if (!LookupPrivilegeValueW(nullptr, name.c_str(), &wanted.Privileges[0].Luid)) return false;
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  TOKEN_PRIVILEGES previous = {};
  static_assert(sizeof previous == 16, "room for the one previous entry");
  DWORD previousSize = 0;
  // Success with a privilege the account lacks shows only in the last error (1300).
  SetLastError(ERROR_SUCCESS);
  const BOOL ok = AdjustTokenPrivileges(token.get(), FALSE, &wanted, sizeof previous, &previous,
                                        &previousSize);
  return ok && GetLastError() == ERROR_SUCCESS;
}
