#include "dialogs.h"

#include <commctrl.h>
#include <shlobj.h>

#include "started_process.h"
#include "remote.h"

namespace zv::e2e {

namespace {

bool IsClass(const Window& w, const wchar_t* name) {
  return _wcsicmp(w.ClassName().c_str(), name) == 0;
}

bool IsPushButton(const Window& w) {
  LONG_PTR type = w.Style() & BS_TYPEMASK;
  return IsClass(w, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// TVITEMW as a 32-bit program lays it out: pointers and handles of 4 bytes.
struct TvItem32 {
  UINT mask;
  UINT32 hItem;
  UINT state;
  UINT stateMask;
  UINT32 pszText;
  int cchTextMax;
  int iImage;
  int iSelectedImage;
  int cChildren;
  UINT32 lParam;
};
static_assert(sizeof(TvItem32) == 40, "TVITEMW of a 32-bit program");

}  // namespace

std::wstring DialogText(const Window& dialog) {
  std::wstring out;
  for (const Window& w : dialog.Descendants()) {
    if (!IsClass(w, L"Static") || !w.Visible()) continue;
    LONG_PTR type = w.Style() & SS_TYPEMASK;
    if (type == SS_ICON || type == SS_BITMAP || type == SS_ENHMETAFILE) continue;
    std::wstring text = w.Text();
    if (text.empty()) continue;
    if (!out.empty()) out += L'\n';
    out += text;
  }
  return out;
}

std::vector<std::wstring> ButtonCaptions(const Window& dialog) {
  std::vector<std::wstring> captions;
  for (const Window& w : dialog.Descendants())
    if (IsPushButton(w) && w.Visible()) captions.push_back(w.Text());
  return captions;
}

void PressButton(const Window& dialog, const std::wstring& caption) {
  for (const Window& w : dialog.Descendants()) {
    if (IsPushButton(w) && w.Visible() && SameCaption(w.Text(), caption)) {
      w.Click();
      return;
    }
  }
  std::string shown;
  for (const auto& c : ButtonCaptions(dialog)) shown += " \"" + Narrow(c) + "\"";
  ThrowError("press button", dialog.Describe(),
             "no visible button \"" + Narrow(caption) + "\"; there are:" + shown);
}

Window WaitFolderDialog(const Process& process, Millis timeout) {
  return WaitDialog(process, L"#32770", std::wstring(kFolderDialogCaption), timeout);
}

std::wstring SelectedTreeText(const Window& tree) {
  auto item = tree.Send(TVM_GETNEXTITEM, TVGN_CARET, 0);
  if (!item) return {};
  // The item and its text buffer both live in the other process, in its layout.
  constexpr size_t kChars = 520;
  constexpr size_t kItemRoom = sizeof(TVITEMW);  // the larger of the two layouts
  RemoteBuffer buffer(tree.ProcessId(), kItemRoom + kChars * sizeof(wchar_t));
  const LPARAM text = buffer.Address() + LPARAM(kItemRoom);
  if (buffer.Is32Bit()) {
    TvItem32 query{};
    query.mask = TVIF_TEXT;
    query.hItem = UINT32(item);
    query.pszText = UINT32(text);
    query.cchTextMax = int(kChars);
    buffer.Write(&query, sizeof(query));
  } else {
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = reinterpret_cast<HTREEITEM>(item);
    query.pszText = reinterpret_cast<wchar_t*>(text);
    query.cchTextMax = int(kChars);
    buffer.Write(&query, sizeof(query));
  }
  if (!tree.Send(TVM_GETITEMW, 0, buffer.Address())) return {};
  std::wstring out(kChars, L'\0');
  buffer.Read(out.data(), kChars * sizeof(wchar_t), kItemRoom);
  out.resize(wcsnlen(out.c_str(), kChars));
  return out;
}

void PickFolder(const Window& folderDialog, const std::wstring& folder) {
  std::wstring trimmed = folder;
  while (trimmed.size() > 3 && trimmed.back() == L'\\') trimmed.pop_back();
  // A drive root shows as a volume label; any other folder by its own name.
  std::wstring leaf = trimmed.size() > 3 ? trimmed.substr(trimmed.find_last_of(L'\\') + 1) : L"";
  Window tree = folderDialog.Child(L"SysTreeView32", 0);
  RemoteBuffer path(folderDialog.ProcessId(), (trimmed.size() + 1) * sizeof(wchar_t));
  path.WriteText(trimmed);
  // The shell selects a folder only when it can reach it through the tree (Wine's tree has no
  // Z: drive, for one); check that the folder is selected before confirming.
  std::wstring selected;
  bool ok = PollUntil(
      [&] {
        folderDialog.Send(BFFM_SETSELECTIONW, TRUE, path.Address());
        selected = SelectedTreeText(tree);
        return leaf.empty() ? !selected.empty() : _wcsicmp(selected.c_str(), leaf.c_str()) == 0;
      },
      Millis(5000));
  if (!ok)
    ThrowError("pick folder", folder, "the dialog selects \"" + Narrow(selected) + "\" instead");
  folderDialog.Post(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace zv::e2e
