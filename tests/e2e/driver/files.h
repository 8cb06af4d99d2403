// Files and folders as scenario checks need them: a tree listed with a content hash and the
// read-only, hidden and system attributes per entry, compared before and after; small helpers to
// make and remove test data.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace zv::e2e {

// FNV-1a, 64 bits: enough to tell changed contents apart in a test.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);
// Throws DriverError when the file cannot be read.
uint64_t HashFile(const std::wstring& path);

struct NoCaseLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return _wcsicmp(a.c_str(), b.c_str()) < 0;
  }
};

// The attributes a user sets and expects back; archive and the like change with every copy.
inline constexpr DWORD kTreeAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

struct TreeEntry {
  bool folder = false;
  uint64_t size = 0;
  uint64_t hash = 0;  // of the contents; 0 for folders
  DWORD attributes = 0;  // only those in kTreeAttributes
  bool operator==(const TreeEntry& o) const {
    return folder == o.folder && size == o.size && hash == o.hash && attributes == o.attributes;
  }
};
// "folder" or "<size> bytes, hash <hex>", then the attributes as letters R, H, S.
std::string Describe(const TreeEntry& entry);
// Relative paths below the root ("sub\file.txt"), folders included; names compare without case,
// as the file system does.
using TreeSnapshot = std::map<std::wstring, TreeEntry, NoCaseLess>;

// Everything below `root`; an empty snapshot when the root does not exist.
TreeSnapshot SnapshotTree(const std::wstring& root);

struct TreeChange {
  enum class Kind { Added, Removed, Changed };
  TreeChange(Kind kind, std::wstring path, TreeEntry before = {}, TreeEntry after = {})
      : kind(kind), path(std::move(path)), before(before), after(after) {}
  Kind kind;
  std::wstring path;
  // For the printout only: what was there and what is there now.
  TreeEntry before, after;
  bool operator==(const TreeChange& o) const { return kind == o.kind && path == o.path; }
};
// "changed a.txt: 6 bytes, hash ..., R -> 6 bytes, hash ..."
void PrintTo(const TreeChange& change, std::ostream* out);
// Differences from `before` to `after`, in path order.
std::vector<TreeChange> CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after);

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
void CreateFolders(const std::wstring& path);  // with the missing parents; throws DriverError
void RemoveTree(const std::wstring& path);     // also read-only files; a missing path is fine
void WriteFileBytes(const std::wstring& path, const std::string& bytes);  // creates the folders
std::string ReadFileBytes(const std::wstring& path);

}  // namespace zv::e2e
