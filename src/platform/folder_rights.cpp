#include "folder_rights.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "winhandles.h"

namespace {

// Protected (P: nothing inherited from above), inheriting to files and folders below (OICI): SYSTEM and Administrators full
// control, Users read and execute (0x1200a9: FILE_GENERIC_READ | FILE_GENERIC_EXECUTE).
const wchar_t kRights[] = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

class Descriptor {
 public:
  Descriptor() { ConvertStringSecurityDescriptorToSecurityDescriptorW(kRights, SDDL_REVISION_1, sd_.put(), nullptr); }
  PSECURITY_DESCRIPTOR get() const { return sd_.get(); }
  PACL Dacl() const {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (!sd_ || !GetSecurityDescriptorDacl(sd_.get(), &present, &dacl, &defaulted) || !present) return nullptr;
    return dacl;
  }

 private:
  LocalMemory sd_;
};

}  // namespace

bool CreateProtectedDirectory(const std::wstring& dir) {
  Descriptor sd;
  if (!sd.get()) return false;
  SECURITY_ATTRIBUTES attributes{sizeof attributes, sd.get(), FALSE};
  return CreateDirectoryW(dir.c_str(), &attributes) != FALSE;
}

bool ProtectDirectory(const std::wstring& dir) {
  Descriptor sd;
  PACL dacl = sd.Dacl();
  if (!dacl) return false;
  std::wstring path = dir;
  return SetNamedSecurityInfoW(&path[0], SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                               dacl, nullptr) == ERROR_SUCCESS;
}
