#include "register_uninstaller.h"

#include <windows.h>

#include "pathutil.h"
#include "probe.h"
#include "product_settings.h"
#include "pump.h"
#include "registry.h"
#include "script_record.h"

bool CopyFileReplacing(const std::wstring& source, const std::wstring& target) {
  const std::wstring temp = ExtractFilePath(target) + L".zv" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            ExtractFileName(target) + L".part";
  if (!CopyFileW(source.c_str(), temp.c_str(), FALSE)) {
    DeleteFileW(temp.c_str());
    return false;
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temp.c_str());
    return false;
  }
  return true;
}

bool RegisterUninstaller(const std::wstring& destination, UninstallScript& script) {
  const std::wstring uninstallFolder = destination + UninstallFolderName;
  const std::wstring exePath = uninstallFolder + UninstallProgram;
  const std::wstring enuPath = uninstallFolder + UninstallTexts;
  const std::wstring sourceExe = ProgramDir() + UninstallProgram;
  RequireRecordable(sourceExe);

  CopyFileReplacing(ProgramDir() + UninstallTexts, enuPath);
  if (!CopyFileReplacing(sourceExe, exePath)) {
    PumpMessages();
    return false;
  }
  Record(script, L"RenDel", {sourceExe});

  try {
    WriteRegString(UninstallKey, L"DisplayName", DisplayName);
    WriteRegString(UninstallKey, L"UninstallString", L"\"" + exePath + L"\"");
    WriteRegString(UninstallKey, L"Publisher", PublisherText);
  } catch (...) {
    PumpMessages();
    throw;
  }
  Record(script, L"DelRegKey", {UninstallKey});
  PumpMessages();
  return true;
}
