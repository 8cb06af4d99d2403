#include "paths.h"

#include <windows.h>

#include <iterator>
#include <optional>

#include "error.h"
#include "files.h"

namespace zv::e2e {

std::wstring ToWindowsPath(const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return Widen(hostPath);
  // Wine knows its own drive mapping; elsewhere Z: is the root of the host by default.
  using Convert = wchar_t*(CDECL*)(const char*);
  static auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (convert) {
    if (wchar_t* dos = convert(hostPath.c_str())) {
      std::wstring out = dos;
      HeapFree(GetProcessHeap(), 0, dos);
      return out;
    }
  }
  std::wstring out = L"Z:" + Widen(hostPath);
  for (auto& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

std::string ToHostPath(const std::wstring& windowsPath) {
  using Convert = char*(CDECL*)(const wchar_t*);
  static auto convert = reinterpret_cast<Convert>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  char* unix = convert(windowsPath.c_str());
  if (!unix) return {};
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

std::wstring BuildDir() {
  std::wstring dir = ToWindowsPath(ZV_E2E_BUILD_DIR);
  while (!dir.empty() && dir.back() == L'\\') dir.pop_back();
  return dir;
}

std::wstring ScreensDir() { return BuildDir() + L"\\screens"; }

std::wstring ScratchRoot() { return L"C:\\zv-e2e"; }

namespace {

std::optional<std::wstring> FindIn(const std::string& all, const std::wstring& name) {
  std::string wanted = Narrow(name) + "=";
  for (size_t start = 0; start <= all.size();) {
    size_t end = all.find('|', start);
    if (end == std::string::npos) end = all.size();
    std::string entry = all.substr(start, end - start);
    if (entry.compare(0, wanted.size(), wanted) == 0) return ToWindowsPath(entry.substr(wanted.size()));
    start = end + 1;
  }
  return std::nullopt;
}

// The list in the file that kOtherProgramsVariable names; nullopt when the variable is not set.
std::optional<std::string> OtherPrograms() {
  wchar_t value[MAX_PATH * 2];
  const DWORD n = GetEnvironmentVariableW(kOtherProgramsVariable, value, DWORD(std::size(value)));
  if (n == 0 || n >= std::size(value)) return std::nullopt;
  const std::wstring file = ToWindowsPath(Narrow(value));
  if (!FileExists(file))
    ThrowError("find program", file,
               "the list of the other build's programs is not there; is that build made "
               "(cmake --build --preset win32)?");
  std::string list = ReadFileBytes(file);
  while (!list.empty() && (list.back() == '\n' || list.back() == '\r')) list.pop_back();
  return list;
}

}  // namespace

std::wstring FindProgram(const char* list, const std::wstring& name) {
  if (const auto other = OtherPrograms())
    if (auto found = FindIn(*other, name)) return *found;
  if (auto found = FindIn(list ? list : "", name)) return *found;
  ThrowError("find program", name, "not named in zv_e2e_programs() of this test");
}

}  // namespace zv::e2e
