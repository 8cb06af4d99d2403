#include "register_uninstaller.h"

#include <windows.h>

#include "fileutil.h"
#include "pathutil.h"
#include "probe.h"
#include "product_settings.h"
#include "pump.h"
#include "registry.h"
#include "script_record.h"
#include "syserror.h"
#include "version_text.h"

bool CopyFileReplacing(const std::wstring& source, const std::wstring& target) {
  const std::wstring temp = ExtractFilePath(target) + L".zv" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            ExtractFileName(target) + L".part";
  if (CopyFileW(source.c_str(), temp.c_str(), FALSE) &&
      MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD error = GetLastError();
  DeleteFileW(temp.c_str());
  SetLastError(error);
  return false;
}

bool CopyUninstaller(const std::wstring& destination, std::wstring& message) {
  const std::wstring uninstallFolder = destination + UninstallFolderName;
  CopyFileReplacing(ProgramDir() + UninstallTexts, uninstallFolder + UninstallTexts);
  if (CopyFileReplacing(ProgramDir() + UninstallProgram, uninstallFolder + UninstallProgram)) return true;
  message = L"Das Deinstallationsprogramm \"" + ProgramDir() + UninstallProgram + L"\" l\u00e4sst sich nicht nach \"" +
            uninstallFolder + L"\" kopieren: " + SystemErrorText(GetLastError());
  return false;
}

bool RegisterUninstaller(const std::wstring& destination, UninstallScript& script, uint64_t installedBytes) {
  const std::wstring exePath = destination + UninstallFolderName + UninstallProgram;
  const std::wstring sourceExe = ProgramDir() + UninstallProgram;
  if (!FileExists(exePath)) {
    PumpMessages();
    return false;
  }
  RequireRecordable(sourceExe);
  Record(script, L"RenDel", {sourceExe});
  Record(script, L"DelRegKey", {UninstallKey});

  const std::wstring game = destination + GameProgram;
  try {
    WriteRegString(UninstallKey, L"DisplayName", DisplayName);
    WriteRegString(UninstallKey, L"UninstallString", L"\"" + exePath + L"\"");
    WriteRegString(UninstallKey, L"Publisher", PublisherText);
    WriteRegString(UninstallKey, L"DisplayIcon", FileExists(game) ? game : exePath);
    WriteRegString(UninstallKey, L"DisplayVersion", GetFileVersionText(L"0409"));
    WriteRegString(UninstallKey, L"InstallLocation", destination);
    const uint64_t kib = (installedBytes + 1023) / 1024;
    WriteRegDword(UninstallKey, L"EstimatedSize", kib > MAXDWORD ? MAXDWORD : static_cast<DWORD>(kib));
    WriteRegDword(UninstallKey, L"NoModify", 1);
    WriteRegDword(UninstallKey, L"NoRepair", 1);
  } catch (...) {
    PumpMessages();
    throw;
  }
  PumpMessages();
  return true;
}
