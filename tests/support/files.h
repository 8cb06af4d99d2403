// Files and folders as the tests handle them: whole files read and written so that a failure
// fails the test (SupportError naming the file and the system's reason), folders made and
// removed with everything in them (read-only files too), a scratch folder per test, and folder
// trees listed by name or with their contents.
#pragma once
#include <cstdint>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zv::test {

// A name as the system spells it: UTF-16 on Windows, bytes elsewhere.
using NativeName = std::filesystem::path::string_type;

// The whole file. Others may write, rename or delete it meanwhile, as programs under test do.
std::string ReadFileBytes(const std::filesystem::path& path);
// The same, or nullopt when nothing is at Path; other failures fail the test all the same.
std::optional<std::string> ReadFileIfThere(const std::filesystem::path& path);
// Replaces the file by Bytes, making its folders first.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

bool PathExists(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);    // a file, not a folder
bool FolderExists(const std::filesystem::path& path);  // a trailing separator is fine
// With the missing folders above it.
void CreateFolders(const std::filesystem::path& path);
// The file or the folder with everything below it, read-only entries included; nothing there is
// fine.
void RemoveTree(const std::filesystem::path& path);

// A fresh empty folder below the system's temporary folder for one test, "zv-<name>-<process>-<n>",
// removed with everything in it at the end (kept when the environment sets ZV_KEEP, to look at
// what a failing test made).
class ScratchDir {
 public:
  explicit ScratchDir(const std::wstring& name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return folder_ / name; }
  // The folder with a trailing separator, ready for a name to be appended.
  const NativeName& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  NativeName path_;
};

// Every file and folder below Root by relative path, folders ending with the separator, sorted;
// empty when Root is not there.
std::vector<NativeName> ListTree(const std::filesystem::path& root);

// FNV-1a, 64 bits: enough to tell changed contents apart in a test.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t seed = 0xcbf29ce484222325ull);
uint64_t HashFile(const std::filesystem::path& path);

// The attributes a user sets and expects back, with the values of Windows' own bits (elsewhere
// none are read); archive and the like change with every copy.
enum TreeAttribute : uint32_t { kReadOnly = 1, kHidden = 2, kSystem = 4 };
inline constexpr uint32_t kTreeAttributes = kReadOnly | kHidden | kSystem;

// One entry of a tree: a folder, or a file by size and hash (small files keep their bytes too,
// so that a failure shows them).
struct TreeEntry {
  bool folder = false;
  uint64_t size = 0;
  uint64_t hash = 0;        // of the contents; 0 for folders
  uint32_t attributes = 0;  // TreeAttribute bits
  std::string shown{};      // the bytes of a file of up to kShownBytes
  static constexpr size_t kShownBytes = 64;
  static TreeEntry Folder();
  static TreeEntry File(std::string_view bytes, uint32_t attributes = 0);
  bool operator==(const TreeEntry& o) const {
    return folder == o.folder && size == o.size && hash == o.hash && attributes == o.attributes;
  }
  bool operator!=(const TreeEntry& o) const { return !(*this == o); }
};
// "folder" or "<size> bytes, hash <hex>", then the attributes as letters R, H, S.
std::string Describe(const TreeEntry& entry);
// The same, and the bytes of a small file.
void PrintTo(const TreeEntry& entry, std::ostream* out);

#ifdef _WIN32
// Names as Windows' file systems tell them apart: without regard to letter case.
struct NoCaseLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};
using PathLess = NoCaseLess;
#else
using PathLess = std::less<NativeName>;
#endif

// Relative paths below the root ("sub\file.txt" on Windows, folders without a trailing
// separator) with the letter case the file system keeps; looked up as the file system does.
using TreeSnapshot = std::map<NativeName, TreeEntry, PathLess>;
// Everything below Root; an empty snapshot when Root is not there. Two names there that differ
// only in letter case (which Windows cannot tell apart) fail the test.
TreeSnapshot SnapshotTree(const std::filesystem::path& root);

struct TreeChange {
  enum class Kind { Added, Removed, Changed };
  TreeChange(Kind kind, NativeName path, TreeEntry before = {}, TreeEntry after = {})
      : kind(kind), path(std::move(path)), before(std::move(before)), after(std::move(after)) {}
  Kind kind;
  NativeName path;
  // For the printout only: what was there and what is there now.
  TreeEntry before, after;
  bool operator==(const TreeChange& o) const { return kind == o.kind && path == o.path; }
};
// "changed a.txt: 6 bytes, hash ..., R -> 6 bytes, hash ..."
void PrintTo(const TreeChange& change, std::ostream* out);
// Differences from Before to After, in path order.
std::vector<TreeChange> CompareTrees(const TreeSnapshot& before, const TreeSnapshot& after);

}  // namespace zv::test
