#include "scriptfile.h"

#include "fileutil.h"

void SaveUninstallScript(const std::wstring& path, const UninstallScript& script) {
  WriteWholeFileSafe(path, EncodeScript(script.Lines()));
}

StringList LoadUninstallScript(const std::wstring& path) {
  return DecodeScript(ReadWholeFile(path));
}
