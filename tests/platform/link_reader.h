// What a shell link (.lnk) file holds, read back through the shell's own link object, so that a
// test checks links without the code that made them. Needs COM initialised on the thread.
#pragma once
#include <windows.h>
#include <shlobj.h>

#include <string>

// Empty fields when the file cannot be read as a link.
struct LinkData {
  std::wstring path, workingDir, arguments, description;
};

inline LinkData ReadLink(const std::wstring& file) {
  LinkData data;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return data;
  IPersistFile* persist = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
    if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
      wchar_t buffer[MAX_PATH * 2] = {};
      link->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
      data.path = buffer;
      buffer[0] = 0;
      link->GetWorkingDirectory(buffer, MAX_PATH * 2);
      data.workingDir = buffer;
      buffer[0] = 0;
      link->GetArguments(buffer, MAX_PATH * 2);
      data.arguments = buffer;
      buffer[0] = 0;
      link->GetDescription(buffer, MAX_PATH * 2);
      data.description = buffer;
    }
    persist->Release();
  }
  link->Release();
  return data;
}
