// Started by the probe test under various command lines: writes the ProgramDir it found, as
// UTF-8, into the file named by ZV_PROBE_OUT.
#include <windows.h>

#include "fileutil.h"
#include "probe.h"
#include "textutil.h"

int wmain() {
  wchar_t out[1024];
  if (!GetEnvironmentVariableW(L"ZV_PROBE_OUT", out, 1024)) return 2;
  ProbeWindows();
  WriteWholeFileSafe(out, WideToUtf8(ProgramDir()));
  return 0;
}
