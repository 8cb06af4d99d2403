#include "shortcuts.h"

#include <windows.h>
#include <shlobj.h>

#include "errors.h"
#include "pathutil.h"
#include "pump.h"
#include "registry.h"
#include "syserror.h"
#include "textutil.h"
#include "winhandles.h"

namespace {

const wchar_t kExplorerKey[] = L"Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";
const wchar_t kGrpConvKey[] = L"Software\\MicroSoft\\Windows\\CurrentVersion\\GrpConv";

struct LocationFolder {
  ShortcutLocation location;
  const wchar_t* key;
  const wchar_t* section;
  const wchar_t* value;
};
const LocationFolder kLocationFolders[] = {
    {slDesktop, kExplorerKey, L"Shell Folders", L"Desktop"},
    {slQuickLaunch, kGrpConvKey, L"MapGroups", L"Quick Launch"},
    {slSendTo, kExplorerKey, L"Shell Folders", L"SendTo"},
    {slStartMenu, kExplorerKey, L"Shell Folders", L"Start Menu"},
};

[[noreturn]] void ThrowComError(HRESULT result) {
  throw AppError(L"Das Verknüpfungsobjekt (ShellLink) kann nicht erzeugt werden. " +
                 ComErrorText(result));
}

}  // namespace

std::wstring ShortcutFileName(const std::wstring& target, const std::wstring& linkName) {
  return ExtractFileName(ChangeFileExt(linkName.empty() ? target : linkName, L".lnk"));
}

std::wstring ShortcutFilePath(const std::wstring& folder, const std::wstring& subFolder,
                              ShortcutLocation location, const std::wstring& fileName) {
  if (!subFolder.empty() && location != slFolder)
    return folder + L"\\" + subFolder + L"\\" + fileName;
  return folder + L"\\" + fileName;
}

std::wstring ShortcutFolder(ShortcutLocation location, const std::wstring& subFolder) {
  if (location == slFolder) return subFolder;
  for (const LocationFolder& f : kLocationFolders)
    if (f.location == location) return ReadRegIniString(HKEY_CURRENT_USER, f.key, f.section, f.value);
  return std::wstring();
}

void CreateShellShortcut(const std::wstring& target, const std::wstring& linkName,
                         ShortcutLocation location, const std::wstring& subFolder,
                         const std::wstring& workingDir, const std::wstring& arguments,
                         const std::wstring& description, std::wstring& linkPath) {
  ComRef<IShellLinkW> link;
  const HRESULT created = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, link.put_void());
  if (FAILED(created)) ThrowComError(created);
  PumpMessages();
  link->SetPath(target.c_str());
  link->SetArguments(arguments.c_str());
  link->SetDescription(description.c_str());

  const std::wstring fileName = ShortcutFileName(target, linkName);
  const std::wstring folder = ShortcutFolder(location, subFolder);
  if (!folder.empty()) {
    const std::wstring path = ShortcutFilePath(folder, subFolder, location, fileName);
    link->SetWorkingDirectory(workingDir.empty() ? ExtractFilePath(target).c_str()
                                                 : workingDir.c_str());
    ComRef<IPersistFile> file;
    const HRESULT persist = link->QueryInterface(IID_IPersistFile, file.put_void());
    if (FAILED(persist)) ThrowComError(persist);
    PumpMessages();
    file->Save(path.c_str(), FALSE);  // a link that cannot be saved is not reported
    linkPath = path;
  }
  PumpMessages();
}

void CreateUrlShortcut(const std::wstring& fileName, const std::wstring& url,
                       std::wstring& linkPath) {
  linkPath.clear();
  if (!WritePrivateProfileStringW(L"InternetShortcut", L"URL", url.c_str(), fileName.c_str()))
    throw AppError(FormatText(L"In %s kann nicht geschrieben werden", {fileName}) + L"\n" +
                   SystemErrorText(GetLastError()));
  linkPath = fileName;
  PumpMessages();
}
