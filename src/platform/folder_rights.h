// The access rights of the uninstall folder. The uninstaller runs with an administrator's rights
// and acts on what its script says, so neither the script nor the program beside it may be
// changeable by anyone else, wherever the product was installed (a folder such as C:\Games lets
// every user write).
#pragma once
#include <string>

// Creates Dir (its parent must exist) with full control for SYSTEM and Administrators, read and
// execute for Users, and nothing inherited from the folder above. False when it was not created.
bool CreateProtectedDirectory(const std::wstring& dir);

// Gives an existing folder those rights; what lies in it inherits them. False when refused.
bool ProtectDirectory(const std::wstring& dir);
