// The Win32 file sink under real files: extraction to disk, replacing a file, a failed entry that
// leaves the old file and no temporary file, the modification time, and refused names.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../archive/zip_builder.h"
#include "files.h"
#include "win32_files.h"
#include "zip_archive.h"

namespace {

using zv::test::ListTree;
using zv::test::ReadFileBytes;
using zv::test::WriteFileBytes;

// A fresh folder below %TEMP%, removed afterwards with everything in it; named without a
// trailing backslash, as the sink gets its folders.
class TempFolder : public zv::test::ScratchDir {
 public:
  TempFolder() : ScratchDir(L"archive") {}
  const std::wstring& path() const { return Folder().native(); }
};

void WriteArchive(const std::wstring& path, const std::vector<uint8_t>& bytes) {
  WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

std::string Pattern(size_t size, bool compressible) {
  std::string s(size, '\0');
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    s[i] = compressible ? "Zelvora \r\n"[(x >> 16) % 10] : char(x >> 24);
  }
  return s;
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

BuildEntry Deflated(std::string name, std::string data) {
  BuildEntry e(std::move(name), std::move(data));
  e.deflate = true;
  return e;
}

TEST(ArchiveWin, ExtractsEntriesToDiskUnderTheirFileNames) {
  TempFolder tmp;
  const std::string big = Pattern(900 * 1024, true) + Pattern(400 * 1024, false);  // several blocks
  WriteArchive(tmp / L"a.zip", BuildZip({BuildEntry("Daten/"), Deflated("Daten/Level/karte.dat", big),
                                         BuildEntry("readme.txt", "Zelvora\r\n"), BuildEntry("leer.bin", "")}));
  CreateDirectoryW((tmp / L"out").c_str(), nullptr);

  ZipArchive zip(Win32ArchiveFiles());
  const ZipResult opened = zip.Open(tmp / L"a.zip");
  ASSERT_TRUE(opened.ok()) << Narrow(opened.message);
  ASSERT_EQ(zip.Count(), 4u);
  EXPECT_EQ(zip.EntryName(0), L"Daten\\");
  EXPECT_EQ(zip.EntryName(1), L"Daten\\Level\\karte.dat");
  for (size_t i = 0; i < zip.Count(); ++i) {
    const ZipResult r = zip.Extract(i, tmp / L"out\\", "");
    EXPECT_TRUE(r.ok()) << Narrow(r.message);
  }
  EXPECT_TRUE(ReadFileBytes(tmp / L"out\\karte.dat") == big);
  EXPECT_EQ(ReadFileBytes(tmp / L"out\\readme.txt"), "Zelvora\r\n");
  EXPECT_EQ(ReadFileBytes(tmp / L"out\\leer.bin"), "");
  EXPECT_EQ(ListTree(tmp / L"out"), (std::vector<std::wstring>{L"karte.dat", L"leer.bin", L"readme.txt"}));
}

TEST(ArchiveWin, ReplacesExistingFileAlsoReadOnly) {
  TempFolder tmp;
  WriteArchive(tmp / L"a.zip", BuildZip({BuildEntry("x/a.txt", "new"), BuildEntry("b.txt", "newer")}));
  WriteFileBytes(tmp / L"a.txt", "old content that is longer");
  WriteFileBytes(tmp / L"b.txt", "old");
  SetFileAttributesW((tmp / L"b.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ZipArchive zip(Win32ArchiveFiles());
  ASSERT_TRUE(zip.Open(tmp / L"a.zip").ok());
  for (size_t i = 0; i < 2; ++i) {
    const ZipResult r = zip.Extract(i, tmp.path(), "");
    EXPECT_TRUE(r.ok()) << Narrow(r.message);
  }
  EXPECT_EQ(ReadFileBytes(tmp / L"a.txt"), "new");
  EXPECT_EQ(ReadFileBytes(tmp / L"b.txt"), "newer");
  EXPECT_EQ(ListTree(tmp.path()), (std::vector<std::wstring>{L"a.txt", L"a.zip", L"b.txt"}));
}

TEST(ArchiveWin, FailedEntryLeavesOldFileAndNoTemporaryFile) {
  TempFolder tmp;
  BuildEntry bad = Deflated("dir/keep.txt", Pattern(600 * 1024, true));
  bad.badCrc = true;
  WriteArchive(tmp / L"a.zip", BuildZip({bad}));
  WriteFileBytes(tmp / L"keep.txt", "old");
  ZipArchive zip(Win32ArchiveFiles());
  ASSERT_TRUE(zip.Open(tmp / L"a.zip").ok());
  const ZipResult r = zip.Extract(0, tmp.path(), "");
  EXPECT_EQ(r.status, ZipStatus::CrcMismatch);
  EXPECT_NE(r.message.find(L"\"dir\\keep.txt\""), std::wstring::npos);
  EXPECT_EQ(ReadFileBytes(tmp / L"keep.txt"), "old");
  EXPECT_EQ(ListTree(tmp.path()), (std::vector<std::wstring>{L"a.zip", L"keep.txt"}));
}

// New files are created by their name relative to the open folder; every name still lands where
// its full path would put it, folders may alternate, and a name that is taken stays an error.
TEST(ArchiveWin, FilesLandWhereTheirFullPathPutsThem) {
  TempFolder tmp;
  WriteArchive(tmp / L"a.zip", BuildZip({BuildEntry("eins.txt", "1"), BuildEntry("punkt.", "2"),
                                         BuildEntry("leer ", "3"), BuildEntry("zwei.txt", "4"),
                                         BuildEntry("belegt.txt", "5")}));
  const std::wstring a = tmp / L"a", b = tmp / L"b";
  CreateDirectoryW(a.c_str(), nullptr);
  CreateDirectoryW(b.c_str(), nullptr);
  WriteFileBytes(b + L"\\belegt.txt", "alt");
  const struct {
    size_t entry;
    std::wstring folder;
    Placement placement;
    ZipStatus status;
  } steps[] = {
      {0, a, Placement::InPlace, ZipStatus::Ok},     {1, a, Placement::InPlace, ZipStatus::Ok},
      {2, b, Placement::Beside, ZipStatus::Ok},      {3, a, Placement::Beside, ZipStatus::Ok},
      {4, b, Placement::InPlace, ZipStatus::WriteError},
  };
  ZipArchive zip(Win32ArchiveFiles());
  ASSERT_TRUE(zip.Open(tmp / L"a.zip").ok());
  for (const auto& step : steps) {
    const ZipResult r = zip.Extract(step.entry, step.folder, "", step.placement);
    EXPECT_EQ(r.status, step.status) << step.entry << ": " << Narrow(r.message);
  }
  // Windows drops a name's trailing dots and blanks; the file "belegt.txt" there is left alone.
  EXPECT_EQ(ListTree(a), (std::vector<std::wstring>{L"eins.txt", L"punkt", L"zwei.txt"}));
  EXPECT_EQ(ListTree(b), (std::vector<std::wstring>{L"belegt.txt", L"leer"}));
  EXPECT_EQ(ReadFileBytes(b + L"\\belegt.txt"), "alt");
  const ZipResult taken = zip.Extract(4, b, "", Placement::InPlace);
  EXPECT_NE(taken.message.find(L"(80)"), std::wstring::npos) << Narrow(taken.message);

  // Once the writing ends, the folder written into last can be removed at once (an open handle
  // would keep it until closed) and made anew; the next file goes into the new one.
  zip.EndWriting();
  for (const wchar_t* name : {L"belegt.txt", L"leer"}) DeleteFileW((b + L"\\" + name).c_str());
  ASSERT_TRUE(RemoveDirectoryW(b.c_str()));
  ASSERT_EQ(GetFileAttributesW(b.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(CreateDirectoryW(b.c_str(), nullptr));
  const ZipResult again = zip.Extract(4, b, "", Placement::InPlace);
  EXPECT_TRUE(again.ok()) << Narrow(again.message);
  EXPECT_EQ(ReadFileBytes(b + L"\\belegt.txt"), "5");
}

TEST(ArchiveWin, SetsModificationTime) {
  TempFolder tmp;
  // 2021-01-01 00:00:00 UTC as FILETIME in an NTFS extra field; the second entry has DOS time only.
  const uint64_t ntfs = 132539328000000000ull;
  std::string p(4, '\0');
  Put16(p, 1);
  Put16(p, 24);
  for (int k = 0; k < 3; ++k) {
    Put32(p, uint32_t(ntfs));
    Put32(p, uint32_t(ntfs >> 32));
  }
  BuildEntry withNtfs("ntfs.txt", "n");
  withNtfs.extra = ExtraField(0x000A, p);
  BuildEntry dosOnly("dos.txt", "d");  // 2024-05-06 11:16:22 local time
  WriteArchive(tmp / L"a.zip", BuildZip({withNtfs, dosOnly}));
  ZipArchive zip(Win32ArchiveFiles());
  ASSERT_TRUE(zip.Open(tmp / L"a.zip").ok());
  ASSERT_TRUE(zip.Extract(0, tmp.path(), "").ok());
  ASSERT_TRUE(zip.Extract(1, tmp.path(), "").ok());

  WIN32_FILE_ATTRIBUTE_DATA a;
  ASSERT_TRUE(GetFileAttributesExW((tmp / L"ntfs.txt").c_str(), GetFileExInfoStandard, &a));
  EXPECT_EQ((uint64_t(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime, ntfs);

  ASSERT_TRUE(GetFileAttributesExW((tmp / L"dos.txt").c_str(), GetFileExInfoStandard, &a));
  SYSTEMTIME utc, local;
  FileTimeToSystemTime(&a.ftLastWriteTime, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  EXPECT_EQ(local.wYear, 2024);
  EXPECT_EQ(local.wMonth, 5);
  EXPECT_EQ(local.wDay, 6);
  EXPECT_EQ(local.wHour, 11);
  EXPECT_EQ(local.wMinute, 16);
  EXPECT_EQ(local.wSecond, 22);
}

TEST(ArchiveWin, RefusesUnsafeNamesAndWritesNothingOutside) {
  TempFolder tmp;
  const char* const names[] = {"../evil.txt", "../../evil.txt", "/evil.txt", "C:evil.txt", "C:/evil.txt",
                               "a/../../evil.txt", "a\\..\\..\\evil.txt", "evil.txt:stream", "..\\",
                               "sub/.../evil.txt"};
  std::vector<BuildEntry> entries;
  for (const char* n : names) entries.emplace_back(n, "payload");
  const std::wstring out = tmp / L"a\\b\\out";
  CreateDirectoryW((tmp / L"a").c_str(), nullptr);
  CreateDirectoryW((tmp / L"a\\b").c_str(), nullptr);
  CreateDirectoryW(out.c_str(), nullptr);
  WriteArchive(tmp / L"x.zip", BuildZip(entries));
  const std::vector<std::wstring> before = ListTree(tmp.path());

  ZipArchive zip(Win32ArchiveFiles());
  ASSERT_TRUE(zip.Open(tmp / L"x.zip").ok());
  ASSERT_EQ(zip.Count(), entries.size());
  for (size_t i = 0; i < zip.Count(); ++i) {
    const ZipResult r = zip.Extract(i, out, "");
    EXPECT_EQ(r.status, ZipStatus::UnsafeName) << names[i];
  }
  EXPECT_EQ(ListTree(tmp.path()), before);
  EXPECT_EQ(GetFileAttributesW(L"C:\\evil.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(ArchiveWin, MissingArchiveAndMissingFolderGiveSystemText) {
  TempFolder tmp;
  ZipArchive zip(Win32ArchiveFiles());
  std::vector<ZipResult> shown;  // every failed result, as the caller shows them
  const auto show = [&](ZipResult r) {
    if (!r.ok()) shown.push_back(r);
    return r;
  };
  ZipResult r = show(zip.Open(tmp / L"nicht-da.zip"));
  EXPECT_EQ(r.status, ZipStatus::OpenFailed);
  EXPECT_NE(r.message.find(L"nicht-da.zip"), std::wstring::npos);
  EXPECT_NE(r.message.find(L"(2)"), std::wstring::npos) << Narrow(r.message);
  EXPECT_EQ(zip.Count(), 0u);

  WriteArchive(tmp / L"a.zip", BuildZip({BuildEntry("a.txt", "x")}));
  ASSERT_TRUE(show(zip.Open(tmp / L"a.zip")).ok());
  r = show(zip.Extract(0, tmp / L"fehlt", ""));
  EXPECT_EQ(r.status, ZipStatus::WriteError);
  EXPECT_NE(r.message.find(L"fehlt\\a.txt"), std::wstring::npos) << Narrow(r.message);
  EXPECT_NE(r.message.find(L"(3)"), std::wstring::npos) << Narrow(r.message);
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
