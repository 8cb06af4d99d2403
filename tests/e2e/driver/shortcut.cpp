#include "shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "com.h"
#include "error.h"
#include "files.h"

namespace zv::e2e {


ShellLinkInfo ReadShellLink(const std::wstring& lnkPath) {
  if (!FileExists(lnkPath)) ThrowError("read shortcut", lnkPath, "no such file");
  ComScope com;
  ComPtr<IShellLinkW> link;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.Out());
  if (FAILED(hr)) ThrowSystemError("create ShellLink", lnkPath, DWORD(hr));
  ComPtr<IPersistFile> file;
  hr = link.p->QueryInterface(IID_IPersistFile, file.Out());
  if (FAILED(hr)) ThrowSystemError("IPersistFile", lnkPath, DWORD(hr));
  hr = file.p->Load(lnkPath.c_str(), STGM_READ);
  if (FAILED(hr)) ThrowSystemError("load shortcut", lnkPath, DWORD(hr));

  ShellLinkInfo info;
  wchar_t buffer[INFOTIPSIZE + 1];
  auto text = [&](HRESULT result) { return SUCCEEDED(result) ? std::wstring(buffer) : std::wstring(); };
  buffer[0] = 0;
  info.target = text(link.p->GetPath(buffer, MAX_PATH + 1, nullptr, SLGP_RAWPATH));
  buffer[0] = 0;
  info.arguments = text(link.p->GetArguments(buffer, INFOTIPSIZE));
  buffer[0] = 0;
  info.workDir = text(link.p->GetWorkingDirectory(buffer, MAX_PATH + 1));
  buffer[0] = 0;
  info.description = text(link.p->GetDescription(buffer, INFOTIPSIZE));
  buffer[0] = 0;
  info.iconPath = text(link.p->GetIconLocation(buffer, MAX_PATH + 1, &info.iconIndex));
  return info;
}

std::wstring ReadUrlShortcut(const std::wstring& urlPath) {
  if (!FileExists(urlPath)) return {};
  wchar_t url[2048] = L"";
  GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 2048, urlPath.c_str());
  return url;
}

}  // namespace zv::e2e
