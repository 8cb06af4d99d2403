// Extracts a whole archive the way the installation run does: per entry, the folder part is
// created when missing and the entry is extracted into Destination + EntryDir. Prints the time,
// the volume and the peak working set, for bench/run.sh to compare with other extractors.
//   zv_extract_bench <archive> <destination\> <password>
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "win32_files.h"
#include "zip_archive.h"

namespace {

bool FolderExists(const std::wstring& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void ForceFolders(const std::wstring& path) {
  if (path.size() < 3 || FolderExists(path)) return;
  std::wstring parent = path.substr(0, path.size() - 1);
  parent = parent.substr(0, parent.find_last_of(L'\\') + 1);
  ForceFolders(parent);
  CreateDirectoryW(path.c_str(), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: zv_extract_bench <archive> <destination\\> <password>\n");
    return 2;
  }
  const std::wstring destination = IncludeTrailingBackslash(argv[2]);
  const std::string password = WideToUtf8(argv[3]);
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);

  ZipArchive zip(Win32ArchiveFiles());
  const ZipResult opened = zip.Open(argv[1]);
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", WideToUtf8(opened.message).c_str());
    return 1;
  }
  uint64_t bytes = 0;
  ForceFolders(destination);
  const size_t count = zip.Count();
  for (size_t i = 0; i < count; ++i) {
    const std::wstring& name = zip.EntryName(i);
    const size_t split = name.find_last_of(L"\\:");
    const std::wstring entryDir = split == std::wstring::npos ? L"" : name.substr(0, split + 1);
    const std::wstring entryFile = name.substr(entryDir.size());
    if (!entryDir.empty()) ForceFolders(destination + entryDir);
    if (entryFile.empty()) continue;
    const ZipResult r = zip.Extract(i, destination + entryDir, password);
    if (!r.ok()) {
      std::fprintf(stderr, "%s\n", WideToUtf8(r.message).c_str());
      return 1;
    }
    bytes += zip.Entry(i).uncompressedSize;
  }
  QueryPerformanceCounter(&end);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::printf("entries=%zu bytes=%llu seconds=%.3f peak_working_set_kib=%llu\n", count,
              static_cast<unsigned long long>(bytes), double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart),
              static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
  return 0;
}
