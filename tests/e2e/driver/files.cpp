#include "files.h"

#include <algorithm>
#include <cstdio>

#include "error.h"

namespace zv::e2e {

namespace {

struct FileHandle {
  HANDLE h;
  explicit FileHandle(HANDLE handle) : h(handle) {}
  ~FileHandle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

struct FindHandle {
  HANDLE h;
  explicit FindHandle(HANDLE handle) : h(handle) {}
  ~FindHandle() {
    if (h != INVALID_HANDLE_VALUE) FindClose(h);
  }
};

bool IsDots(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

// Calls visit(relativePath, findData) for everything below root, parents before children.
template <class Visit>
void Walk(const std::wstring& root, const std::wstring& relative, Visit& visit) {
  std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
  WIN32_FIND_DATAW data;
  FindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &data));
  if (find.h == INVALID_HANDLE_VALUE) return;
  do {
    if (IsDots(data.cFileName)) continue;
    std::wstring path = relative.empty() ? data.cFileName : relative + L"\\" + data.cFileName;
    visit(path, data);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Walk(root, path, visit);
  } while (FindNextFileW(find.h, &data));
}

std::wstring TrimSlash(std::wstring path) {
  while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

}  // namespace

uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint64_t HashFile(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) ThrowSystemError("open file", path);
  uint64_t hash = Fnv1a64(nullptr, 0);
  std::vector<char> buffer(1 << 16);
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.h, buffer.data(), DWORD(buffer.size()), &got, nullptr))
      ThrowSystemError("read file", path);
    if (got == 0) break;
    hash = Fnv1a64(buffer.data(), got, hash);
  }
  return hash;
}

TreeSnapshot SnapshotTree(const std::wstring& root) {
  TreeSnapshot snapshot;
  std::wstring base = TrimSlash(root);
  auto visit = [&](const std::wstring& path, const WIN32_FIND_DATAW& data) {
    TreeEntry entry;
    entry.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.attributes = data.dwFileAttributes & kTreeAttributes;
    if (!entry.folder) {
      entry.size = uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
      entry.hash = HashFile(base + L"\\" + path);
    }
    snapshot[path] = entry;
  };
  Walk(base, L"", visit);
  return snapshot;
}

std::string Describe(const TreeEntry& entry) {
  std::string text;
  if (entry.folder) {
    text = "folder";
  } else {
    char hash[24];
    snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(entry.hash));
    text = std::to_string(entry.size) + " bytes, hash " + hash;
  }
  if (entry.attributes) {
    text += ", ";
    if (entry.attributes & FILE_ATTRIBUTE_READONLY) text += 'R';
    if (entry.attributes & FILE_ATTRIBUTE_HIDDEN) text += 'H';
    if (entry.attributes & FILE_ATTRIBUTE_SYSTEM) text += 'S';
  }
  return text;
}

void PrintTo(const TreeChange& change, std::ostream* out) {
  using K = TreeChange::Kind;
  static const char* const kinds[] = {"added", "removed", "changed"};
  *out << kinds[int(change.kind)] << " " << Narrow(change.path) << ": ";
  if (change.kind == K::Added)
    *out << Describe(change.after);
  else if (change.kind == K::Removed)
    *out << Describe(change.before);
  else
    *out << Describe(change.before) << " -> " << Describe(change.after);
}

std::vector<TreeChange> CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after) {
  std::vector<TreeChange> changes;
  for (const auto& [path, entry] : before) {
    auto it = after.find(path);
    if (it == after.end())
      changes.push_back({TreeChange::Kind::Removed, path, entry, {}});
    else if (!(it->second == entry))
      changes.push_back({TreeChange::Kind::Changed, path, entry, it->second});
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) changes.push_back({TreeChange::Kind::Added, path, {}, entry});
  std::stable_sort(changes.begin(), changes.end(), [](const TreeChange& a, const TreeChange& b) {
    return NoCaseLess()(a.path, b.path);
  });
  return changes;
}

bool FileExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(TrimSlash(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void CreateFolders(const std::wstring& path) {
  std::wstring folder = TrimSlash(path);
  if (folder.empty() || FolderExists(folder)) return;
  size_t slash = folder.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 2) CreateFolders(folder.substr(0, slash));
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    ThrowSystemError("create folder", folder);
}

void RemoveTree(const std::wstring& path) {
  std::wstring root = TrimSlash(path);
  DWORD a = GetFileAttributesW(root.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(root.c_str())) ThrowSystemError("delete file", root);
    return;
  }
  std::vector<std::wstring> entries;
  auto visit = [&](const std::wstring& p, const WIN32_FIND_DATAW&) { entries.push_back(p); };
  Walk(root, L"", visit);
  // Children come after their parents in the walk: remove from the back.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    std::wstring full = root + L"\\" + *it;
    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (GetFileAttributesW(full.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      if (!RemoveDirectoryW(full.c_str())) ThrowSystemError("remove folder", full);
    } else if (!DeleteFileW(full.c_str())) {
      ThrowSystemError("delete file", full);
    }
  }
  if (!RemoveDirectoryW(root.c_str())) ThrowSystemError("remove folder", root);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  size_t slash = path.find_last_of(L"\\/");
  if (slash != std::wstring::npos) CreateFolders(path.substr(0, slash));
  FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) ThrowSystemError("create file", path);
  DWORD written = 0;
  if (!WriteFile(file.h, bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    ThrowSystemError("write file", path);
}

std::string ReadFileBytes(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.h == INVALID_HANDLE_VALUE) ThrowSystemError("open file", path);
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  for (;;) {
    if (!ReadFile(file.h, buffer, sizeof(buffer), &got, nullptr)) ThrowSystemError("read file", path);
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
}

}  // namespace zv::e2e
