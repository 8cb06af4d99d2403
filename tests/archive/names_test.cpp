// Entry names: how stored bytes become names, which names are refused, and that a refused entry
// writes nothing anywhere. Also the modification time each kind of timestamp gives.
#include <gtest/gtest.h>

#include "entry_names.h"
#include "posix_files.h"
#include "test_support.h"
#include "zip_archive.h"
#include "zip_builder.h"

namespace {

std::string UnicodePathExtra(const std::string& forName, const std::string& utf8, uint32_t crcXor = 0) {
  std::string payload(1, '\x01');
  Put32(payload, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(forName.data()), uInt(forName.size()))) ^ crcXor);
  return ExtraField(0x7075, payload + utf8);
}

struct NameCase {
  const char* label;
  std::string raw;
  uint16_t flags;
  std::string extra;
  std::wstring expected;
};

const NameCase kNames[] = {
    {"ascii_with_slashes", "Daten/Level 1/karte.dat", 0, "", L"Daten\\Level 1\\karte.dat"},
    {"cp437_without_flag", "\x84rger/\x94l\xE1.txt", 0, "", L"\u00E4rger\\\u00F6l\u00DF.txt"},
    {"cp437_box_and_greek", "\xC9\xCD\xBB\xE3\xFF", 0, "", L"\u2554\u2550\u2557\u03C0\u00A0"},
    {"utf8_flag", "\xC3\x84rger/\xE2\x82\xAC.txt", 0x800, "", L"\u00C4rger\\\u20AC.txt"},
    {"utf8_flag_astral", "\xF0\x9F\x8E\xAE.txt", 0x800, "", L"\xD83C\xDFAE.txt"},
    {"unicode_path_extra", "\x8Erger.txt", 0, UnicodePathExtra("\x8Erger.txt", "\xC3\x84rger.txt"),
     L"\u00C4rger.txt"},
    // The Unicode path belongs to another name (the name was changed since): not used.
    {"unicode_path_stale_crc", "\x8Erger.txt", 0, UnicodePathExtra("\x8Erger.txt", "Neu.txt", 1), L"\u00C4rger.txt"},
};

class NameDecodingTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameDecodingTest, ListsDecodedName) {
  const NameCase& c = GetParam();
  BuildEntry e(c.raw, "x");
  e.flags = c.flags;
  e.extra = c.extra;
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(std::make_unique<MemorySource>(BuildZip({e}))).ok());
  ASSERT_EQ(zip.Count(), 1u);
  EXPECT_EQ(zip.EntryName(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NameDecodingTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UnsafeNames, RefusesWhatCouldLeaveTheFolder) {
  const wchar_t* const unsafe[] = {
      L"..\\evil.txt", L"a\\..\\..\\evil.txt", L"a\\b\\..", L"..", L"\\abs.txt", L"\\\\server\\share\\x",
      L"C:evil.txt", L"C:\\evil.txt", L"ok.txt:stream", L"a\\...\\x", L"a\\. .\\x", L".. \\x",
      L"nul", L"dir\\CON.txt", L"com1", L"a\x01.txt", L"a*b", L"a?b", L"",
  };
  for (const wchar_t* name : unsafe) EXPECT_NE(UnsafeNameReason(name), L"") << WideToUtf8(name);
  const wchar_t* const safe[] = {
      L"a.txt", L"dir\\file.bin", L"dir\\", L".\\x.txt", L"a..b", L"..a\\b..", L"a\\..b\\c", L"console.txt",
      L"com10", L"\u00C4rger\\\u20AC.txt", L"Level 1\\karte.dat",
  };
  for (const wchar_t* name : safe) EXPECT_EQ(UnsafeNameReason(name), L"") << WideToUtf8(name);
}

TEST(UnsafeNames, ExtractionRefusesAndWritesNothing) {
  const char* const names[] = {"../evil.txt", "/abs.txt",  "C:evil.txt", "a/../../evil.txt",
                               "a\\..\\..\\evil.txt", "evil.txt:stream", "../",       "sub/../../evil.txt"};
  std::vector<BuildEntry> entries;
  for (const char* n : names) entries.emplace_back(n, "payload");
  TempDir tmp;
  const std::string out = tmp / "a/b/out";
  ASSERT_TRUE(Sh("mkdir -p '" + out + "'"));
  WriteBytes(tmp / "x.zip", BuildZip(entries));
  const std::string before = ListTree(tmp.path());

  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "x.zip")).ok());
  ASSERT_EQ(zip.Count(), entries.size());
  for (size_t i = 0; i < zip.Count(); ++i) {
    const ZipResult r = zip.Extract(i, Utf8ToWide(out), "");
    EXPECT_EQ(r.status, ZipStatus::UnsafeName) << names[i];
    EXPECT_NE(r.message.find(zip.EntryName(i)), std::wstring::npos) << WideToUtf8(r.message);
  }
  EXPECT_EQ(ListTree(tmp.path()), before);
}

// The time an extracted file gets: NTFS times before Unix time before the DOS fields.
struct TimeCase {
  const char* label;
  std::string extra;
  const char* expectedDate;  // as "date -d" reads it
};

std::string NtfsExtra(uint64_t fileTime) {
  std::string p(4, '\0');
  Put16(p, 1);
  Put16(p, 24);
  for (int k = 0; k < 3; ++k) {
    Put32(p, uint32_t(fileTime));
    Put32(p, uint32_t(fileTime >> 32));
  }
  return ExtraField(0x000A, p);
}
std::string UnixTimeExtra(uint32_t t) {
  std::string p(1, '\x01');
  Put32(p, t);
  return ExtraField(0x5455, p);
}

const TimeCase kTimes[] = {
    {"dos_local", "", "2024-05-06 11:16:22"},
    {"unix_time", UnixTimeExtra(1600000000), "@1600000000"},
    // 2021-01-01 00:00:00 UTC as a FILETIME; wins over the Unix time beside it.
    {"ntfs_time", UnixTimeExtra(1600000000) + NtfsExtra(132539328000000000ull), "2021-01-01 00:00:00 UTC"},
};

class EntryTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(EntryTimeTest, ExtractedFileCarriesEntryTime) {
  // A zone with summer time, so that DOS times (local) and the others (UTC) differ.
  const char* oldZone = std::getenv("TZ");
  const std::string saved = oldZone ? oldZone : "";
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  TempDir tmp;
  BuildEntry e("t.txt", "time");
  e.extra = GetParam().extra;
  WriteBytes(tmp / "t.zip", BuildZip({e}));
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "t.zip")).ok());
  ASSERT_TRUE(zip.Extract(0, Utf8ToWide(tmp.path()), "").ok());
  EXPECT_TRUE(Sh("test \"$(stat -c %Y '" + tmp / "t.txt" + "')\" = \"$(date -d '" + GetParam().expectedDate +
                 "' +%s)\""));
  if (oldZone) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
  tzset();
}

INSTANTIATE_TEST_SUITE_P(Times, EntryTimeTest, ::testing::ValuesIn(kTimes),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Overwrite, ReplacesExistingFileAndDirectoryEntryWritesNothing) {
  TempDir tmp;
  WriteAll(tmp / "a.txt", "old");
  WriteBytes(tmp / "o.zip", BuildZip({BuildEntry("x/a.txt", "new content"), BuildEntry("x/")}));
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "o.zip")).ok());
  EXPECT_TRUE(zip.Extract(0, Utf8ToWide(tmp.path() + "/"), "").ok());
  EXPECT_EQ(ReadAll(tmp / "a.txt"), "new content");
  EXPECT_EQ(zip.EntryName(1), L"x\\");
  EXPECT_TRUE(zip.Extract(1, Utf8ToWide(tmp.path()), "").ok());
  EXPECT_EQ(ListTree(tmp.path()), ".\n./a.txt\n./o.zip\n");
}

}  // namespace
