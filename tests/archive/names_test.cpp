// Entry names: how stored bytes become names, which names are refused, and that a refused entry
// writes nothing anywhere. Also the modification time each kind of timestamp gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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

// Host systems of "version made by".
constexpr uint8_t kDos = 0, kUnix = 3, kNtfs = 10, kDarwin = 19;

struct NameCase {
  const char* label;
  std::string raw;
  uint8_t madeOn;
  uint16_t flags;
  std::string extra;
  std::wstring expected;
};

const NameCase kNames[] = {
    {"ascii_with_slashes", "Daten/Level 1/karte.dat", kDos, 0, "", L"Daten\\Level 1\\karte.dat"},
    {"cp437_without_flag", "\x84rger/\x94l\xE1.txt", kDos, 0, "", L"\u00E4rger\\\u00F6l\u00DF.txt"},
    {"cp437_box_and_greek", "\xC9\xCD\xBB\xE3\xFF", kDos, 0, "", L"\u2554\u2550\u2557\u03C0\u00A0"},
    {"utf8_flag", "\xC3\x84rger/\xE2\x82\xAC.txt", kDos, 0x800, "", L"\u00C4rger\\\u20AC.txt"},
    {"utf8_flag_astral", "\xF0\x9F\x8E\xAE.txt", kDos, 0x800, "", L"\xD83C\xDFAE.txt"},
    {"unicode_path_extra", "\x8Erger.txt", kDos, 0, UnicodePathExtra("\x8Erger.txt", "\xC3\x84rger.txt"),
     L"\u00C4rger.txt"},
    // The Unicode path belongs to another name (the name was changed since): not used.
    {"unicode_path_stale_crc", "\x8Erger.txt", kDos, 0, UnicodePathExtra("\x8Erger.txt", "Neu.txt", 1),
     L"\u00C4rger.txt"},

    // Made on Unix or macOS without any marking: the file system's bytes, UTF-8 when well-formed.
    {"unix_utf8", "Docs/\xC3\x9C" "bersicht.txt", kUnix, 0, "", L"Docs\\\u00DCbersicht.txt"},
    {"unix_utf8_astral", "\xF0\x9F\x8E\xAE/\xE2\x82\xAC", kUnix, 0, "", L"\xD83C\xDFAE\\\u20AC"},
    {"darwin_utf8", "Gr\xC3\xB6\xC3\x9F" "e.txt", kDarwin, 0, "", L"Gr\u00F6\u00DF" L"e.txt"},
    // The same bytes from DOS or Windows are code page 437.
    {"dos_same_bytes", "Docs/\xC3\x9C" "bersicht.txt", kDos, 0, "", L"Docs\\\u251C\u00A3" L"bersicht.txt"},
    {"ntfs_same_bytes", "Docs/\xC3\x9C" "bersicht.txt", kNtfs, 0, "", L"Docs\\\u251C\u00A3" L"bersicht.txt"},
    {"ntfs_cp437", "\x84rger.txt", kNtfs, 0, "", L"\u00E4rger.txt"},
    // Bytes from Unix that are not UTF-8 (a Latin-1 system, damage): the whole name as code page
    // 437, never partly decoded. An overlong "/" must not become a separator.
    {"unix_latin1", "\xDC" "bersicht.txt", kUnix, 0, "", L"\u2584" L"bersicht.txt"},
    {"unix_overlong_slash", "a\xC0\xAF" "b.txt", kUnix, 0, "", L"a\u2514\u00BB" L"b.txt"},
    {"unix_surrogate", "\xED\xA0\x80.txt", kUnix, 0, "", L"\u03C6\u00E1\u00C7.txt"},
    {"unix_cut_at_end", "Gr\xC3\xB6\xC3", kUnix, 0, "", L"Gr\u251C\u2562\u251C"},
    {"unix_cut_before_ascii", "\xE2\x82x.txt", kUnix, 0, "", L"\u0393\u00E9x.txt"},
    {"unix_beyond_unicode", "\xF4\x90\x80\x80", kUnix, 0, "", L"\u2320\u00C9\u00C7\u00C7"},
    {"unix_lone_continuation", "\x80" "abc", kUnix, 0, "", L"\u00C7" L"abc"},
    // A matching Unicode path still comes first on Unix.
    {"unix_unicode_path_extra", "\xC3\x84rger.txt", kUnix, 0,
     UnicodePathExtra("\xC3\x84rger.txt", "Neu \xE2\x82\xAC.txt"), L"Neu \u20AC.txt"},
    {"unix_unicode_path_stale_crc", "\xC3\x84rger.txt", kUnix, 0,
     UnicodePathExtra("\xC3\x84rger.txt", "Neu.txt", 1), L"\u00C4rger.txt"},
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.label; }

class NameDecodingTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameDecodingTest, ListsDecodedName) {
  const NameCase& c = GetParam();
  BuildEntry e(c.raw, "x");
  e.madeOn = c.madeOn;
  e.flags = c.flags;
  e.extra = c.extra;
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(std::make_unique<MemorySource>(BuildZip({e}))).ok());
  ASSERT_EQ(zip.Count(), 1u);
  EXPECT_EQ(zip.EntryName(0), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NameDecodingTest, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.label); });

// Archives that the tools on this Linux system make of a folder with German names. All of them
// mark their entries as made on Unix.
struct ToolNameCase {
  const char* label;
  const char* command;     // run inside the folder; $A is the archive's path
  const char* password;
  bool flagged;            // the tool sets the UTF-8 flag on the non-ASCII UTF-8 names
  std::string latin1File;  // when not empty, a file whose name on disk is not UTF-8 (never marked)
};

const ToolNameCase kToolNames[] = {
    {"infozip", "zip -q -r \"$A\" .", "", false, ""},
    // Debian's zip 3.0 writes neither the flag nor the Unicode path field, even when asked to.
    {"infozip_unicode_option", "LC_ALL=C.UTF-8 zip -q -r -UN=UTF8 \"$A\" .", "", false, ""},
    {"infozip_password", "zip -q -r -P pw \"$A\" .", "pw", false, ""},
    {"infozip_latin1_name", "zip -q -r \"$A\" .", "", false, "\xDC" "bersicht.txt"},
    {"7zip_utf8", "7z a -tzip -mcu=on -ppw -mem=ZipCrypto -bso0 -bsp0 \"$A\" .", "pw", true, ""},
    // On Linux 7-Zip marks non-ASCII names even when told not to use UTF-8.
    {"7zip_without_utf8", "7z a -tzip -mcu=off -bso0 -bsp0 \"$A\" .", "", true, ""},
    {"7zip_latin1_name", "7z a -tzip -mcu=on -bso0 -bsp0 \"$A\" .", "", true, "\xDC" "bersicht.txt"},
};

// "\xDC" "bersicht.txt" is not UTF-8; 0xDC is a block in code page 437.
const std::wstring kLatin1Listed = L"\u2584" L"bersicht.txt";

bool IsAscii(const std::wstring& name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
}

void PrintTo(const ToolNameCase& c, std::ostream* out) { *out << c.label; }

class ToolNameTest : public ::testing::TestWithParam<ToolNameCase> {};

TEST_P(ToolNameTest, ListsAndExtractsUnderTheNamesOnDisk) {
  const ToolNameCase& c = GetParam();
  TempDir tmp;
  const std::string in = tmp / "in", archive = tmp / "a.zip", out = tmp / "out";
  Payload payload;
  payload.files["Docs/\xC3\x9C" "bersicht.txt"] = "Inhalt";            // Docs/Übersicht.txt
  payload.files["Grafik/Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC.txt"] = "1 \xE2\x82\xAC";  // Größe €.txt
  payload.files["readme.txt"] = "Zelvora";
  payload.folders = {"Spielst\xC3\xA4nde/"};                           // Spielstände, empty
  std::map<std::wstring, std::string> expected = {
      {L"Docs\\", ""}, {L"Docs\\\u00DCbersicht.txt", "Inhalt"},
      {L"Grafik\\", ""}, {L"Grafik\\Gr\u00F6\u00DF" L"e \u20AC.txt", "1 \xE2\x82\xAC"},
      {L"readme.txt", "Zelvora"}, {L"Spielst\u00E4nde\\", ""}};
  if (!c.latin1File.empty()) {
    payload.files[c.latin1File] = "Latin-1";
    expected[kLatin1Listed] = "Latin-1";
  }
  WritePayload(in, payload);
  ASSERT_TRUE(Sh("mkdir -p '" + out + "' && cd '" + in + "' && A='" + archive + "' && " + c.command));

  ZipArchive zip(PosixArchiveFiles());
  const ZipResult opened = zip.Open(Utf8ToWide(archive));
  ASSERT_TRUE(opened.ok()) << WideToUtf8(opened.message);
  std::map<std::wstring, std::string> listed;
  for (size_t i = 0; i < zip.Count(); ++i) {
    const std::wstring& name = zip.EntryName(i);
    // The premise of the row: which names the tool marked.
    const bool marked = c.flagged && !IsAscii(name) && name != kLatin1Listed;
    EXPECT_EQ((zip.Entry(i).flags & 0x800) != 0, marked) << WideToUtf8(name) << ": the tool marks names otherwise";
    std::string data;
    if (!zip.Entry(i).IsDirectory()) {
      const ZipResult r = zip.Extract(i, Utf8ToWide(out), c.password);
      EXPECT_TRUE(r.ok()) << WideToUtf8(name) << ": " << WideToUtf8(r.message);
      // Written under its file name alone, without the folder part.
      data = ReadAll(out + "/" + WideToUtf8(EntryFileName(name)));
    }
    listed[name] = data;
  }
  EXPECT_EQ(listed, expected);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolNameTest, ::testing::ValuesIn(kToolNames),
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
