// A fresh folder below the temporary folder for one test, removed with everything in it at the end.
#pragma once
#include <windows.h>

#include <string>

#include "fileutil.h"

inline void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = dir + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

class ScratchDir {
 public:
  explicit ScratchDir(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"zv-" + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    RemoveTree(path_.substr(0, path_.size() - 1));
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchDir() { RemoveTree(path_.substr(0, path_.size() - 1)); }
  // With its trailing backslash.
  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

inline void PutFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &wrote, nullptr);
  CloseHandle(h);
}

// How many entries a folder holds, "." and ".." not counted.
inline int CountEntries(const std::wstring& dir) {
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW((dir + L"*").c_str(), &found);
  int n = 0;
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") ++n;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return n;
}
