// Every way an entry can fail: a clear result naming the entry and the cause, and nothing lost on
// disk (an existing file keeps its content, no partial or temporary file remains).
#include <gtest/gtest.h>

#include <functional>

#include "posix_files.h"
#include "test_support.h"
#include "zip_archive.h"
#include "zip_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Single-entry archive made by a reference tool from one file "data/target.bin".
Bytes ToolArchive(const std::string& command, const std::string& content) {
  TempDir tmp;
  WritePayload(tmp / "p", Payload{{{"data/target.bin", content}}, {}});
  EXPECT_TRUE(Sh("cd '" + tmp / "p" + "' && A='" + tmp / "a.zip" + "' && " + command));
  return ReadBytes(tmp / "a.zip");
}

size_t Find(const Bytes& b, const std::string& text) {
  const Bytes what(text.begin(), text.end());
  const auto it = std::search(b.begin(), b.end(), what.begin(), what.end());
  EXPECT_NE(it, b.end()) << "pattern not in archive";
  return size_t(it - b.begin());
}

Bytes Flip(Bytes b, size_t at) {
  b.at(at) ^= 0x10;
  return b;
}

// Overwrites a 32-bit field of the (only) central header.
Bytes PatchCentral32(Bytes b, size_t field, uint32_t value) {
  const size_t at = Find(b, "PK\x01\x02") + field;
  for (int k = 0; k < 4; ++k) b.at(at + k) = uint8_t(value >> (8 * k));
  return b;
}

const std::string kText = MakeBytes(120 * 1024, 11, true);
const std::string kNoise = MakeBytes(90 * 1024, 12, false);
// Several blocks: read and decrypted ahead while the blocks before them are checked.
const std::string kLargeNoise = MakeBytes(900 * 1024, 13, false);

// The content of the damaged entry: one this small is decoded by the caller itself, one of
// several blocks by the workers that read ahead.
struct Content {
  const char* label;
  const std::string* bytes;
};
const std::string kLargeMixed = kLargeNoise + kText;
const Content kContents[] = {{"caller", &kText}, {"read_ahead", &kLargeMixed}};

BuildEntry Stored(const std::string& data) { return BuildEntry{"data/target.bin", data}; }
BuildEntry Deflated(const std::string& data) {
  BuildEntry e{"data/target.bin", data};
  e.deflate = true;
  return e;
}

struct FailureCase {
  const char* label;
  std::function<Bytes(const std::string& content)> make;
  const char* password;
  std::vector<ZipStatus> expected;  // the causes this damage may show as
};

void PrintTo(const Content& c, std::ostream* os) { *os << c.label; }
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

using C = const std::string&;
const FailureCase kFailures[] = {
    {"wrong_password", [](C c) { return ToolArchive("zip -q -r -P pw \"$A\" .", c); }, "falsch",
     {ZipStatus::WrongPassword}},
    {"wrong_password_descriptor", [](C c) { return ToolArchive("zip -q -r -fd -P pw \"$A\" .", c); }, "falsch",
     {ZipStatus::WrongPassword}},
    {"wrong_password_7z", [](C c) { return ToolArchive("7z a -tzip -ppw -mem=ZipCrypto -bso0 -bsp0 \"$A\" .", c); },
     "falsch", {ZipStatus::WrongPassword}},
    {"flipped_stored_byte",
     [](C c) {
       const Bytes b = ToolArchive("zip -q -r -0 \"$A\" .", c);
       return Flip(b, Find(b, c.substr(0, 64)) + c.size() / 2);
     },
     "", {ZipStatus::CrcMismatch}},
    {"flipped_encrypted_byte",
     [](C c) {
       const Bytes b = ToolArchive("zip -q -r -0 -P pw \"$A\" .", c);
       return Flip(b, b.size() / 2);  // the data fills nearly all of the archive
     },
     "pw", {ZipStatus::CrcMismatch}},
    {"flipped_deflated_byte",
     [](C c) {
       const Bytes b = ToolArchive("zip -q -r -9 \"$A\" .", kNoise + c);
       return Flip(b, b.size() / 2);
     },
     "", {ZipStatus::CrcMismatch, ZipStatus::DataError, ZipStatus::SizeMismatch}},
    {"flipped_encrypted_byte_near_end",
     [](C c) {
       const Bytes b = ToolArchive("zip -q -r -0 -P pw \"$A\" .", c);
       return Flip(b, Find(b, "PK\x01\x02") - 1000);
     },
     "pw", {ZipStatus::CrcMismatch}},
    {"flipped_deflated_encrypted_byte_late",
     [](C c) {
       const Bytes b = ToolArchive("zip -q -r -9 -P pw \"$A\" .", c);
       return Flip(b, b.size() * 4 / 5);
     },
     "pw", {ZipStatus::CrcMismatch, ZipStatus::DataError, ZipStatus::SizeMismatch}},
    {"bzip2_method", [](C c) { return ToolArchive("zip -q -r -Z bzip2 \"$A\" .", c); }, "",
     {ZipStatus::UnsupportedMethod}},
    {"aes_7z", [](C c) { return ToolArchive("7z a -tzip -ppw -mem=AES256 -bso0 -bsp0 \"$A\" .", c); }, "pw",
     {ZipStatus::UnsupportedEncryption}},
    {"strong_encryption_flag",
     [](C c) {
       BuildEntry e = Stored(c);
       e.flags = 0x41;
       return BuildZip({e});
     },
     "pw", {ZipStatus::UnsupportedEncryption}},
    {"stated_size_larger_stored", [](C c) { return PatchCentral32(BuildZip({Stored(c)}), 24, uint32_t(c.size() + 1)); },
     "", {ZipStatus::SizeMismatch}},
    {"stated_size_larger_deflated",
     [](C c) { return PatchCentral32(BuildZip({Deflated(c)}), 24, uint32_t(c.size() + 5)); }, "",
     {ZipStatus::SizeMismatch}},
    {"stated_size_smaller_deflated",
     [](C c) { return PatchCentral32(BuildZip({Deflated(c)}), 24, uint32_t(c.size() - 1)); }, "",
     {ZipStatus::SizeMismatch}},
    {"wrong_crc", [](C c) { BuildEntry e = Deflated(c); e.badCrc = true; return BuildZip({e}); }, "",
     {ZipStatus::CrcMismatch}},
    {"data_beyond_end", [](C c) { return PatchCentral32(BuildZip({Stored(c)}), 20, 0x7FFFFFFF); }, "",
     {ZipStatus::Truncated}},
    {"deflate_stream_cut_short",
     [](C c) {
       // The stated compressed size ends the data before the deflate stream ends.
       const Bytes b = BuildZip({Deflated(c)});
       return PatchCentral32(b, 20, uint32_t(RawDeflate(c).size() / 2));
     },
     "", {ZipStatus::DataError}},
    {"local_header_missing", [](C c) { return PatchCentral32(BuildZip({Stored(c)}), 42, 7); }, "",
     {ZipStatus::Damaged}},
};

class EntryFailureTest : public ::testing::TestWithParam<std::tuple<FailureCase, Content>> {};

TEST_P(EntryFailureTest, FailsWithReasonAndLeavesOldFile) {
  const auto& [c, content] = GetParam();
  TempDir tmp;
  WriteBytes(tmp / "a.zip", c.make(*content.bytes));
  const std::string out = tmp / "out";
  ASSERT_TRUE(Sh("mkdir -p '" + out + "'"));
  WriteAll(out + "/target.bin", "old content");

  ZipArchive zip(PosixArchiveFiles());
  std::vector<ZipResult> reported;  // every failed result, as the caller shows them
  const auto report = [&](ZipResult r) {
    if (!r.ok()) reported.push_back(r);
    return r;
  };
  const ZipResult opened = report(zip.Open(Utf8ToWide(tmp / "a.zip")));
  ASSERT_TRUE(opened.ok()) << WideToUtf8(opened.message);
  size_t index = zip.Count();
  for (size_t i = 0; i < zip.Count(); ++i)
    if (zip.EntryName(i) == L"data\\target.bin") index = i;
  ASSERT_LT(index, zip.Count());

  const ZipResult r = report(zip.Extract(index, Utf8ToWide(out), c.password));
  EXPECT_NE(r.code(), 0);
  EXPECT_NE(std::find(c.expected.begin(), c.expected.end(), r.status), c.expected.end())
      << "status " << r.code() << ": " << WideToUtf8(r.message);
  EXPECT_NE(r.message.find(L"\"data\\target.bin\""), std::wstring::npos) << WideToUtf8(r.message);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].message, r.message);

  EXPECT_EQ(ReadAll(out + "/target.bin"), "old content");
  EXPECT_EQ(ListTree(out), ".\n./target.bin\n");
}

INSTANTIATE_TEST_SUITE_P(Damage, EntryFailureTest, ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::ValuesIn(kContents)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
                         });

// Archives that cannot be opened at all: the result says why, and nothing is listed.
struct OpenCase {
  const char* label;
  std::function<Bytes()> make;  // null: the file does not exist
  ZipStatus expected;
  const char* fragment;         // part of the message
};

Bytes SmallArchive() { return BuildZip({Stored("abc"), BuildEntry{"b.txt", "def"}}); }

const OpenCase kOpenCases[] = {
    {"missing_file", nullptr, ZipStatus::OpenFailed, "No such file"},
    {"empty_file", [] { return Bytes(); }, ZipStatus::NotAnArchive, "kein ZIP-Archiv"},
    {"random_bytes", [] { const std::string s = MakeBytes(5000, 3, false); return Bytes(s.begin(), s.end()); },
     ZipStatus::NotAnArchive, "kein ZIP-Archiv"},
    {"cut_in_half", [] { Bytes b = ToolArchive("zip -q -r \"$A\" .", kNoise); b.resize(b.size() / 2); return b; },
     ZipStatus::NotAnArchive, "unvollständig"},
    {"directory_cut_short", [] { Bytes b = SmallArchive(); b.erase(b.end() - 40, b.end() - 22); return b; },
     ZipStatus::Damaged, "beschädigt"},
    {"directory_signature_damaged", [] { Bytes b = SmallArchive(); b[Find(b, "PK\x01\x02") + 2] = 9; return b; },
     ZipStatus::Damaged, "beschädigt"},
    {"entry_count_wrong", [] { Bytes b = SmallArchive(); b[Find(b, "PK\x05\x06") + 10] = 3; return b; },
     ZipStatus::Damaged, "Anzahl"},
    {"multi_part", [] { Bytes b = SmallArchive(); b[Find(b, "PK\x05\x06") + 4] = 1; return b; },
     ZipStatus::Unsupported, "Mehrteilige"},
    {"zip64_record_missing",
     [] {
       Bytes b = ToolArchive("zip -q -r -fz \"$A\" .", "x");
       b[Find(b, "PK\x06\x06") + 3] = 0;
       return b;
     },
     ZipStatus::Damaged, "Zip64"},
};

class OpenFailureTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenFailureTest, ReportsAndHoldsNoArchive) {
  const OpenCase& c = GetParam();
  TempDir tmp;
  if (c.make) WriteBytes(tmp / "a.zip", c.make());
  ZipArchive zip(PosixArchiveFiles());
  const ZipResult r = zip.Open(Utf8ToWide(tmp / "a.zip"));
  EXPECT_EQ(r.status, c.expected) << WideToUtf8(r.message);
  EXPECT_NE(WideToUtf8(r.message).find(c.fragment), std::string::npos) << WideToUtf8(r.message);
  EXPECT_NE(WideToUtf8(r.message).find(tmp / "a.zip"), std::string::npos) << WideToUtf8(r.message);
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(zip.Count(), 0u);
  EXPECT_EQ(zip.Extract(0, Utf8ToWide(tmp.path()), "").status, ZipStatus::NotOpen);
}

INSTANTIATE_TEST_SUITE_P(Open, OpenFailureTest, ::testing::ValuesIn(kOpenCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A file system whose writes fail after a number of bytes, as a full disk does.
struct FailingFiles : ArchiveFiles {
  size_t failAfter = 0;
  bool failCommit = false;
  int commits = 0, discarded = 0;
  std::wstring target = L"/ziel/target.bin";

  struct File : PendingFile {
    FailingFiles& owner;
    size_t written = 0;
    bool committed = false;
    explicit File(FailingFiles& o) : owner(o) {}
    ~File() override {
      if (!committed) ++owner.discarded;
    }
    void Write(const uint8_t*, size_t n) override {
      written += n;
      if (written > owner.failAfter) throw ArchiveError(ZipStatus::WriteError, L"Die Datei lässt sich nicht schreiben: Kein Platz");
    }
    void Commit(const EntryTime&) override {
      if (owner.failCommit) throw ArchiveError(ZipStatus::WriteError, L"Die Datei lässt sich nicht ersetzen: Zugriff verweigert");
      committed = true;
      ++owner.commits;
    }
    const std::wstring& TargetPath() const override { return owner.target; }
  };
  std::unique_ptr<ByteSource> OpenSource(const std::wstring& path) override {
    return PosixArchiveFiles().OpenSource(path);
  }
  std::unique_ptr<PendingFile> CreatePending(const std::wstring&, const std::wstring&, Placement) override {
    return std::make_unique<File>(*this);
  }
  void ReleaseFolders() override {}
};

TEST(ArchiveWriteFailure, FullDiskAndRefusedRenameGiveWriteErrorWithSystemText) {
  const struct {
    size_t failAfter;
    bool failCommit;
    const char* text;
  } cases[] = {{300 * 1024, false, "Kein Platz"}, {SIZE_MAX, true, "Zugriff verweigert"}};
  for (const auto& c : cases) {
    FailingFiles files;
    files.failAfter = c.failAfter;
    files.failCommit = c.failCommit;
    ZipArchive zip(files);
    ASSERT_TRUE(zip.Open(std::make_unique<MemorySource>(BuildZip({Deflated(kText + kText + kText)}))).ok());
    const ZipResult r = zip.Extract(0, L"/ziel", "");
    EXPECT_EQ(r.status, ZipStatus::WriteError);
    EXPECT_NE(WideToUtf8(r.message).find(c.text), std::string::npos) << WideToUtf8(r.message);
    EXPECT_EQ(files.commits, 0);
    EXPECT_EQ(files.discarded, 1);
  }
}

// Refuses reads that touch one offset, as a disk with a bad sector does.
class BadSectorSource : public MemorySource {
 public:
  BadSectorSource(Bytes bytes, uint64_t bad) : MemorySource(std::move(bytes)), bad_(bad) {}
  size_t ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset <= bad_ && bad_ < offset + length) throw ArchiveError(ZipStatus::ReadError, L"E/A-Fehler auf dem Datenträger");
    return MemorySource::ReadAt(offset, buffer, length);
  }

 private:
  uint64_t bad_;
};

class SinkFullAfter : public MemorySink {
 public:
  explicit SinkFullAfter(size_t limit) : limit_(limit) {}
  void Write(const uint8_t* p, size_t n) override {
    if (data.size() + n > limit_) throw ArchiveError(ZipStatus::WriteError, L"Kein Platz mehr auf dem Datenträger");
    MemorySink::Write(p, n);
  }

 private:
  size_t limit_;
};

// An entry of several blocks that fails part-way (a read refused deep inside it, a sink that
// fills up) ends with its cause and leaves the reader ready: the next large entry comes out whole.
TEST(ReadAheadFailure, FailedLargeEntryLeavesTheNextOneIntact) {
  const std::string first = MakeBytes(1200 * 1024, 21, false), second = MakeBytes(1100 * 1024, 22, true);
  TempDir tmp;
  WritePayload(tmp / "p", Payload{{{"a.bin", first}, {"b.bin", second}}, {}});
  ASSERT_TRUE(Sh("cd '" + tmp / "p" + "' && zip -q -X -P pw '" + tmp / "a.zip" + "' a.bin b.bin"));
  const Bytes archive = ReadBytes(tmp / "a.zip");
  const uint64_t deepInFirst = Find(archive, "a.bin") + 900 * 1024;

  const struct {
    const char* label;
    uint64_t badOffset;     // UINT64_MAX: the source reads everything
    size_t sinkLimit;       // SIZE_MAX: the sink takes everything
    ZipStatus status;
    const char* text;
  } cases[] = {
      {"read refused in a later block", deepInFirst, SIZE_MAX, ZipStatus::ReadError, "E/A-Fehler"},
      {"sink full after two blocks", UINT64_MAX, 600 * 1024, ZipStatus::WriteError, "Kein Platz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ZipArchive zip(PosixArchiveFiles());
    ASSERT_TRUE(zip.Open(std::make_unique<BadSectorSource>(archive, c.badOffset)).ok());
    ASSERT_EQ(zip.EntryName(0), L"a.bin");
    SinkFullAfter failing(c.sinkLimit);
    const ZipResult r = zip.ExtractTo(0, "pw", failing);
    EXPECT_EQ(r.status, c.status) << WideToUtf8(r.message);
    EXPECT_NE(WideToUtf8(r.message).find(c.text), std::string::npos) << WideToUtf8(r.message);

    MemorySink whole;
    const ZipResult next = zip.ExtractTo(1, "pw", whole);
    ASSERT_TRUE(next.ok()) << WideToUtf8(next.message);
    EXPECT_TRUE(whole.data == second);
  }
}

TEST(ArchiveIndex, OutOfRangeIsAnErrorNotACrash) {
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(std::make_unique<MemorySource>(SmallArchive())).ok());
  EXPECT_EQ(zip.Count(), 2u);
  EXPECT_EQ(zip.EntryName(2), L"");
  MemorySink sink;
  EXPECT_EQ(zip.ExtractTo(2, "", sink).status, ZipStatus::BadIndex);
}

}  // namespace

namespace {

// Entries are read ahead in rising order; any other order, skipped entries, another password
// and going back must still give each entry's own bytes or its own error.
TEST(ReadAheadOrder, AnyOrderSkipsAndPasswordsGiveEachEntryItsOwnResult) {
  std::vector<std::string> contents;
  Payload payload;
  for (int i = 0; i < 6; ++i) {
    contents.push_back(MakeBytes(300 * 1024 + i * 1000, 30 + i, i % 2 == 0));
    payload.files["e" + std::to_string(i) + ".bin"] = contents.back();
  }
  TempDir tmp;
  WritePayload(tmp / "p", payload);
  ASSERT_TRUE(Sh("cd '" + tmp / "p" + "' && zip -q -X -P pw '" + tmp / "a.zip" + "' e0.bin e1.bin e2.bin e3.bin e4.bin e5.bin"));

  const struct {
    const char* label;
    std::vector<std::pair<size_t, const char*>> steps;  // entry, password
  } cases[] = {
      {"in order", {{0, "pw"}, {1, "pw"}, {2, "pw"}, {3, "pw"}, {4, "pw"}, {5, "pw"}}},
      {"backwards", {{5, "pw"}, {4, "pw"}, {3, "pw"}, {2, "pw"}, {1, "pw"}, {0, "pw"}}},
      {"skipping and going back", {{0, "pw"}, {3, "pw"}, {5, "pw"}, {1, "pw"}, {2, "pw"}}},
      {"wrong password, then the right one", {{0, "nope"}, {1, "nope"}, {0, "pw"}, {1, "pw"}, {2, "pw"}}},
      {"the same entry twice", {{2, "pw"}, {2, "pw"}, {3, "pw"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ZipArchive zip(PosixArchiveFiles());
    ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "a.zip")).ok());
    for (const auto& [index, password] : c.steps) {
      MemorySink sink;
      const ZipResult r = zip.ExtractTo(index, password, sink);
      if (std::string(password) == "pw") {
        ASSERT_TRUE(r.ok()) << index << ": " << WideToUtf8(r.message);
        EXPECT_TRUE(sink.data == contents[index]) << index;
      } else {
        EXPECT_EQ(r.status, ZipStatus::WrongPassword) << index;
        EXPECT_NE(r.message.find(L"e" + std::to_wstring(index) + L".bin"), std::wstring::npos);
      }
    }
  }
}

}  // namespace
