// Answering dialogs: the standard message box and the shell's folder dialog (both #32770) and
// our programs' own message dialog, which is a window of its own class with push buttons.
#pragma once
#include <string>
#include <vector>

#include "window.h"

namespace zv::e2e {

inline constexpr wchar_t kFolderDialogCaption[] = L"Browse for Folder";

// The texts of the dialog's visible static controls (its message, the folder dialog's title
// line), in creation order, joined by line breaks; icons and pictures are left out.
std::wstring DialogText(const Window& dialog);

// Captions of the visible push buttons, in creation order.
std::vector<std::wstring> ButtonCaptions(const Window& dialog);

// Clicks the visible button with that caption ("&Yes" or "Yes"); throws when there is none.
void PressButton(const Window& dialog, const std::wstring& caption);

class Process;
Window WaitFolderDialog(const Process& process, Millis timeout = kDefaultTimeout);

// Selects `folder` in the shell's folder dialog and confirms it: the path goes into the
// program's memory, BFFM_SETSELECTIONW points the dialog at it, then IDOK. The folder must exist
// and be reachable in the dialog's tree (under Wine: on C:, not on the Z: drive); throws
// DriverError when the dialog does not select it.
void PickFolder(const Window& folderDialog, const std::wstring& folder);

}  // namespace zv::e2e
