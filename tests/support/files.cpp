#include "files.h"

#ifdef _WIN32
#include <windows.h>

#include "winhandles.h"
#else
#include <unistd.h>

#include <fstream>
#include <sstream>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "failure.h"

namespace fs = std::filesystem;

namespace zv::test {

namespace {

// A path for an error text; bytes that are no UTF-8 (possible outside Windows) cannot throw here.
std::wstring Shown(const fs::path& path) {
#ifdef _WIN32
  return path.native();
#else
  return Widen(path.native());
#endif
}

fs::path WithoutTrailingSeparator(const fs::path& path) {
  fs::path p = path;
  while (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  return p;
}

// Calls Visit(relative path, entry) for everything below Root, parents before their children;
// links to folders are listed, not followed.
void Walk(const fs::path& root, const std::function<void(const fs::path&, const fs::directory_entry&)>& visit) {
  std::error_code ec;
  const fs::path base = WithoutTrailingSeparator(root);
  if (!fs::is_directory(base, ec)) return;
  fs::recursive_directory_iterator it(base, fs::directory_options::none, ec), end;
  if (ec) ThrowSystemError("list folder", Shown(base), ec);
  for (; it != end; it.increment(ec)) {
    if (ec) ThrowSystemError("list folder", Shown(base), ec);
    visit(it->path().lexically_relative(base), *it);
  }
  if (ec) ThrowSystemError("list folder", Shown(base), ec);
}

uint32_t AttributesOf(const fs::path& path) {
#ifdef _WIN32
  const DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return 0;
  static_assert(kReadOnly == FILE_ATTRIBUTE_READONLY && kHidden == FILE_ATTRIBUTE_HIDDEN &&
                kSystem == FILE_ATTRIBUTE_SYSTEM);
  return a & kTreeAttributes;
#else
  (void)path;
  return 0;
#endif
}

// Lets Path be deleted: clears read-only (and hidden and system) on Windows, gives the owner
// write access elsewhere.
void MakeRemovable(const fs::path& path) {
#ifdef _WIN32
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
#endif
}

int ScratchNumber() {
  static int next = 0;
  return ++next;
}

}  // namespace

std::string ReadFileBytes(const fs::path& path) {
#ifdef _WIN32
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) ThrowSystemError("open file", Shown(path));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) ThrowSystemError("read file", Shown(path));
    if (got == 0) return bytes;
    bytes.append(buffer, got);
  }
#else
  std::ifstream in(path, std::ios::binary);
  if (!in) ThrowSystemError("open file", Shown(path), std::error_code(errno, std::generic_category()));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) ThrowSystemError("read file", Shown(path), std::error_code(errno, std::generic_category()));
  return bytes.str();
#endif
}

std::optional<std::string> ReadFileIfThere(const fs::path& path) {
  if (!PathExists(path)) return std::nullopt;
  return ReadFileBytes(path);
}

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
  if (path.has_parent_path()) CreateFolders(path.parent_path());
#ifdef _WIN32
  KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) ThrowSystemError("create file", Shown(path));
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) || written != bytes.size())
    ThrowSystemError("write file", Shown(path));
  if (!file.reset()) ThrowSystemError("write file", Shown(path));
#else
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) ThrowSystemError("create file", Shown(path), std::error_code(errno, std::generic_category()));
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) ThrowSystemError("write file", Shown(path), std::error_code(errno, std::generic_category()));
#endif
}

bool PathExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(WithoutTrailingSeparator(path), ec));
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  return fs::exists(status) && !fs::is_directory(status);
}

bool FolderExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(WithoutTrailingSeparator(path), ec);
}

void CreateFolders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(WithoutTrailingSeparator(path), ec);
  if (ec && !FolderExists(path)) ThrowSystemError("create folder", Shown(path), ec);
}

void RemoveTree(const fs::path& path) {
  const fs::path target = WithoutTrailingSeparator(path);
  if (!PathExists(target)) return;
  Walk(target, [&](const fs::path& relative, const fs::directory_entry&) { MakeRemovable(target / relative); });
  MakeRemovable(target);
  std::error_code ec;
  fs::remove_all(target, ec);
  if (ec) ThrowSystemError("remove", Shown(target), ec);
}

ScratchDir::ScratchDir(const std::wstring& name) {
#ifdef _WIN32
  const unsigned long process = GetCurrentProcessId();
#else
  const unsigned long process = static_cast<unsigned long>(getpid());
#endif
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) ThrowSystemError("find the temporary folder", L"", ec);
  folder_ = base / (L"zv-" + name + L"-" + std::to_wstring(process) + L"-" + std::to_wstring(ScratchNumber()));
  RemoveTree(folder_);
  CreateFolders(folder_);
  path_ = (folder_ / "").native();
}

ScratchDir::~ScratchDir() {
  if (std::getenv("ZV_KEEP")) return;
  try {
    RemoveTree(folder_);
  } catch (const SupportError& e) {
    // A test that still holds a file open leaves its folder behind; say so, do not end the run.
    std::fprintf(stderr, "scratch folder left behind: %s\n", e.what());
  }
}

std::vector<NativeName> ListTree(const fs::path& root) {
  std::vector<NativeName> names;
  Walk(root, [&](const fs::path& relative, const fs::directory_entry& entry) {
    std::error_code ec;
    names.push_back(entry.is_directory(ec) && !entry.is_symlink(ec) ? (relative / "").native() : relative.native());
  });
  std::sort(names.begin(), names.end());
  return names;
}

uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= p[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

uint64_t HashFile(const fs::path& path) {
  const std::string bytes = ReadFileBytes(path);
  return Fnv1a64(bytes.data(), bytes.size());
}

TreeEntry TreeEntry::Folder() {
  TreeEntry entry;
  entry.folder = true;
  return entry;
}

TreeEntry TreeEntry::File(std::string_view bytes, uint32_t attributes) {
  TreeEntry entry;
  entry.size = bytes.size();
  entry.hash = Fnv1a64(bytes.data(), bytes.size());
  entry.attributes = attributes;
  if (bytes.size() <= kShownBytes) entry.shown = std::string(bytes);
  return entry;
}

std::string Describe(const TreeEntry& entry) {
  std::string text;
  if (entry.folder) {
    text = "folder";
  } else {
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(entry.hash));
    text = std::to_string(entry.size) + " bytes, hash " + hash;
  }
  if (entry.attributes) {
    text += ", ";
    if (entry.attributes & kReadOnly) text += 'R';
    if (entry.attributes & kHidden) text += 'H';
    if (entry.attributes & kSystem) text += 'S';
  }
  return text;
}

void PrintTo(const TreeEntry& entry, std::ostream* out) {
  *out << Describe(entry);
  if (entry.folder || entry.shown.size() != entry.size) return;
  *out << ": \"";
  for (char c : entry.shown) {
    if (c == '"' || c == '\\') {
      *out << '\\' << c;
    } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
      *out << escaped;
    } else {
      *out << c;
    }
  }
  *out << '"';
}

TreeSnapshot SnapshotTree(const fs::path& root) {
  TreeSnapshot snapshot;
  const fs::path base = WithoutTrailingSeparator(root);
  Walk(base, [&](const fs::path& relative, const fs::directory_entry& entry) {
    std::error_code ec;
    TreeEntry found;
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      found = TreeEntry::Folder();
      found.attributes = AttributesOf(entry.path());
    } else {
      found = TreeEntry::File(ReadFileBytes(entry.path()), AttributesOf(entry.path()));
    }
    if (!snapshot.emplace(relative.native(), found).second)
      ThrowError("snapshot", Shown(entry.path()), "another name there differs only in letter case");
  });
  return snapshot;
}

#ifdef _WIN32
bool NoCaseLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return _wcsicmp(a.c_str(), b.c_str()) < 0;
}
#endif

void PrintTo(const TreeChange& change, std::ostream* out) {
  using K = TreeChange::Kind;
  static const char* const kinds[] = {"added", "removed", "changed"};
  *out << kinds[int(change.kind)] << " " << Narrow(Shown(change.path)) << ": ";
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
      changes.emplace_back(TreeChange::Kind::Removed, path, entry);
    else if (it->second != entry)
      changes.emplace_back(TreeChange::Kind::Changed, path, entry, it->second);
  }
  for (const auto& [path, entry] : after)
    if (!before.count(path)) changes.emplace_back(TreeChange::Kind::Added, path, TreeEntry{}, entry);
  std::stable_sort(changes.begin(), changes.end(),
                   [](const TreeChange& a, const TreeChange& b) { return PathLess()(a.path, b.path); });
  return changes;
}

}  // namespace zv::test
