#include "version_text.h"

#include <windows.h>

#include <vector>

#include "winhandles.h"

namespace {

using GetFileVersionInfoSizeWFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
using GetFileVersionInfoWFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
using VerQueryValueWFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

// version.dll is not one of Windows' known DLLs, so a static import would let a planted
// version.dll beside the program be loaded. It is loaded from System32 only.
class VersionDll {
 public:
  VersionDll() {
    module_.reset(LoadLibraryExW(L"version.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!module_) {
      // Windows 7 without KB2533623 does not know the flag: name the file in System32 itself.
      wchar_t dir[MAX_PATH];
      const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
      if (n > 0 && n < MAX_PATH) {
        const std::wstring path = std::wstring(dir, n) + L"\\version.dll";
        module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
      }
    }
    if (!module_) return;
    size_ = reinterpret_cast<GetFileVersionInfoSizeWFn>(
        reinterpret_cast<void*>(GetProcAddress(module_.get(), "GetFileVersionInfoSizeW")));
    info_ = reinterpret_cast<GetFileVersionInfoWFn>(
        reinterpret_cast<void*>(GetProcAddress(module_.get(), "GetFileVersionInfoW")));
    query_ = reinterpret_cast<VerQueryValueWFn>(
        reinterpret_cast<void*>(GetProcAddress(module_.get(), "VerQueryValueW")));
  }
  VersionDll(const VersionDll&) = delete;
  VersionDll& operator=(const VersionDll&) = delete;

  bool Ok() const { return size_ && info_ && query_; }
  GetFileVersionInfoSizeWFn size_ = nullptr;
  GetFileVersionInfoWFn info_ = nullptr;
  VerQueryValueWFn query_ = nullptr;

 private:
  UniqueModule module_;
};

}  // namespace

std::wstring RunningProgramPath() {
  std::vector<wchar_t> buf(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::wstring();
    if (n < buf.size()) return std::wstring(buf.data(), n);
    if (buf.size() >= 32768) return std::wstring();
    buf.resize(buf.size() * 2);
  }
}

std::wstring GetFileVersionTextOf(const std::wstring& fileName, const std::wstring& languageId) {
  std::wstring result;
  if (fileName.empty()) return result;
  VersionDll dll;
  if (!dll.Ok()) return result;
  DWORD ignored = 0;
  const DWORD size = dll.size_(fileName.c_str(), &ignored);
  if (size == 0) return result;
  std::vector<BYTE> data(size);
  if (!dll.info_(fileName.c_str(), 0, size, data.data())) return result;
  const std::wstring subBlock = L"StringFileInfo\\" + languageId + L"04E4\\FileVersion";
  void* value = nullptr;
  UINT chars = 0;
  if (dll.query_(data.data(), subBlock.c_str(), &value, &chars) && value) {
    // Chars counts the terminating zero when there is one; stop at the first zero regardless,
    // and never read beyond the buffer.
    const wchar_t* s = static_cast<const wchar_t*>(value);
    const wchar_t* begin = reinterpret_cast<const wchar_t*>(data.data());
    const wchar_t* end = begin + data.size() / sizeof(wchar_t);
    if (s < begin || s >= end) return result;
    size_t len = 0;
    while (s + len < end && s[len] != 0) ++len;
    result.assign(s, len);
  }
  return result;
}

std::wstring GetFileVersionText(const std::wstring& languageId) {
  return GetFileVersionTextOf(RunningProgramPath(), languageId);
}
