#include "product_shortcuts.h"

#include "dirlog.h"
#include "fileutil.h"
#include "language.h"
#include "product_settings.h"
#include "pump.h"
#include "script_record.h"
#include "shortcuts.h"

std::wstring StartLinkName;
std::wstring UninstallLinkName;
std::wstring WebLinkName;
std::wstring BuyLinkName;
std::wstring ManualLinkName;

void InitShortcutNames() {
  const struct {
    std::wstring* name;
    int id;
    const wchar_t* text;
  } names[] = {
      {&StartLinkName, 981, L"%s starten.lnk"},
      {&UninstallLinkName, 982, L"%s entfernen.lnk"},
      {&WebLinkName, 983, L"%s Webseite besuchen.url"},
      {&BuyLinkName, 984, L"%s kaufen.url"},
      {&ManualLinkName, 986, L"PDF Handbuch ansehen.lnk"},
  };
  for (const auto& n : names) *n.name = FormatText(GetLangText(n.id, n.text), {DisplayName});
}

namespace {

// One shell link, recorded before its file is made; no line where no folder gives it a place.
void Link(UninstallScript& script, const std::wstring& target, const std::wstring& linkName,
          ShortcutLocation location, const std::wstring& subFolder) {
  const std::wstring folder = ShortcutFolder(location, subFolder);
  if (folder.empty()) return;
  Record(script, L"Delete", {ShortcutFilePath(folder, subFolder, location, ShortcutFileName(target, linkName))});
  std::wstring linkPath;
  CreateShellShortcut(target, linkName, location, subFolder, L"", L"", L"", linkPath);
}

void UrlLink(UninstallScript& script, const std::wstring& fileName, const std::wstring& url) {
  Record(script, L"Delete", {fileName});
  std::wstring linkPath;
  CreateUrlShortcut(fileName, url, linkPath);
}

}  // namespace

bool CreateProductShortcuts(const std::wstring& destination, UninstallScript& script,
                            const ShortcutChoices& choices) {
  // Without a start-menu folder the names would land in the current folder.
  const std::wstring& menu = choices.startMenuFolder;
  if (!menu.empty()) {
    RequireRecordable(menu);
    if (!DirectoryExists(menu)) ForceDirectoriesLogged(menu, &script);
    PumpMessages();
    Link(script, destination + GameProgram, StartLinkName, slFolder, menu);
    // The uninstaller's link names the program with this letter case; the file system ignores it.
    Link(script, destination + UninstallFolderName + L"Uninstall.exe", UninstallLinkName, slFolder, menu);
    UrlLink(script, menu + WebLinkName, ProductWebAddress);
    UrlLink(script, menu + BuyLinkName, std::wstring(ProductWebAddress) + L"/retail");
    const std::wstring manual = destination + ManualFile;
    if (FileExists(manual)) Link(script, manual, ManualLinkName, slFolder, menu);
  }
  if (choices.desktop) Link(script, destination + GameProgram, DisplayName, slDesktop, L"");
  PumpMessages();
  return true;
}
