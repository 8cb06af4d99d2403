// Archives made by Info-ZIP and 7-Zip in their usual variants: every entry listed, every byte and
// modification time extracted as it went in.
#include <gtest/gtest.h>

#include <set>

#include "posix_files.h"
#include "test_support.h"
#include "zip_archive.h"
#include "zip_builder.h"

namespace {

struct ToolCase {
  const char* label;
  const char* command;   // run inside the payload folder; $A is the archive's path
  const char* password;
  bool utf8Names;        // the payload holds non-ASCII names that the tool marks as UTF-8
};

Payload StandardPayload(bool utf8Names) {
  Payload p;
  p.files["empty.bin"] = "";
  p.files["small.txt"] = "Zelvora Demo\r\n";
  p.files["text.txt"] = MakeBytes(300 * 1024, 1, true);    // crosses a 256 KiB block
  p.files["noise.bin"] = MakeBytes(600 * 1024, 2, false);  // does not compress
  p.files["sub/deep/nested.dat"] = MakeBytes(70 * 1024, 3, true) + MakeBytes(9000, 4, false);
  p.folders = {"emptydir/"};
  if (utf8Names) p.files["sub/\xC3\x84rger \xE2\x82\xAC.txt"] = "Umlaut";  // "Ärger €.txt"
  return p;
}

std::wstring Backslashed(const std::string& utf8) {
  std::wstring w = Utf8ToWide(utf8);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

class ToolArchiveTest : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ToolArchiveTest, ListsAndExtractsEveryEntry) {
  const ToolCase& c = GetParam();
  TempDir tmp;
  const std::string payloadDir = tmp / "payload", archive = tmp / "a.zip", out = tmp / "out";
  const Payload payload = WritePayload(payloadDir, StandardPayload(c.utf8Names));
  ASSERT_TRUE(Sh("mkdir -p '" + out + "' && cd '" + payloadDir + "' && A='" + archive + "' && " + c.command));

  ZipArchive zip(PosixArchiveFiles());
  const ZipResult opened = zip.Open(Utf8ToWide(archive));
  ASSERT_TRUE(opened.ok()) << WideToUtf8(opened.message);

  // Every file is listed; folders may be listed too (directory-only entries end with "\").
  std::set<std::wstring> expected, listed, folders;
  for (const auto& [name, data] : payload.files) expected.insert(Backslashed(name));
  for (size_t i = 0; i < zip.Count(); ++i) {
    const std::wstring& name = zip.EntryName(i);
    EXPECT_EQ(name.find(L'/'), std::wstring::npos) << WideToUtf8(name);
    (zip.Entry(i).IsDirectory() ? folders : listed).insert(name);
  }
  EXPECT_EQ(listed, expected);
  for (const auto& f : folders) EXPECT_EQ(f.back(), L'\\');

  for (size_t i = 0; i < zip.Count(); ++i) {
    const std::wstring name = zip.EntryName(i);
    const ZipResult r = zip.Extract(i, Utf8ToWide(out), c.password);
    ASSERT_TRUE(r.ok()) << WideToUtf8(name) << ": " << WideToUtf8(r.message);
    if (zip.Entry(i).IsDirectory()) continue;
    const std::string utf8 = WideToUtf8(name);
    std::string original;
    for (const auto& [n, data] : payload.files)
      if (Backslashed(n) == name) original = data;
    // Written under its file name alone, without the folder part.
    const std::string file = out + "/" + WideToUtf8(name.substr(name.find_last_of(L'\\') + 1));
    const std::string got = ReadAll(file);
    EXPECT_EQ(got.size(), original.size()) << utf8;
    EXPECT_TRUE(got == original) << utf8;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, kPayloadTime) << utf8;
  }
  // Nothing but the extracted files: no temporary files, no folders.
  std::string tree = ListTree(out);
  EXPECT_EQ(tree.find(".zv-part"), std::string::npos) << tree;
  EXPECT_EQ(tree.find("sub"), std::string::npos) << tree;
}

const ToolCase kToolCases[] = {
    {"zip_deflated_password", "zip -q -r -P pw \"$A\" .", "pw", false},
    {"zip_stored_password", "zip -q -r -0 -P pw \"$A\" .", "pw", false},
    {"zip_best_plain", "zip -q -r -9 \"$A\" .", "", false},
    {"zip_forced_zip64", "zip -q -r -fz -P pw \"$A\" .", "pw", false},
    {"zip_data_descriptors", "zip -q -r -fd -P pw \"$A\" .", "pw", false},
    {"zip_with_comment", "zip -q -r -P pw \"$A\" . && printf 'PK\\005\\006 looks like an end record\\n' | zip -q -z \"$A\"", "pw", false},
    {"zip_behind_stub", "zip -q -r -P pw \"$A.z\" . && (head -c 4099 /dev/urandom; cat \"$A.z\") > \"$A\"", "pw", false},
    {"7z_zipcrypto_deflated", "7z a -tzip -ppw -mem=ZipCrypto -bso0 -bsp0 \"$A\" .", "pw", true},
    {"7z_zipcrypto_stored", "7z a -tzip -ppw -mem=ZipCrypto -mx0 -bso0 -bsp0 \"$A\" .", "pw", true},
    {"7z_utf8_names", "7z a -tzip -mcu=on -mx9 -bso0 -bsp0 \"$A\" .", "", true},
};

INSTANTIATE_TEST_SUITE_P(Tools, ToolArchiveTest, ::testing::ValuesIn(kToolCases),
                         [](const auto& info) { return std::string(info.param.label); });

// "zip -" reads stdin and cannot seek back: data descriptors, with and without Zip64 sizes.
struct StreamCase {
  const char* label;
  const char* options;
  size_t size;
};

class StreamedArchiveTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamedArchiveTest, ExtractsEntryWithDataDescriptor) {
  TempDir tmp;
  const std::string data = MakeBytes(GetParam().size / 2, 7, true) + MakeBytes(GetParam().size / 2, 8, false);
  WriteAll(tmp / "in", data);
  ASSERT_TRUE(Sh("cat '" + tmp / "in" + "' | zip -q " + GetParam().options + " -P secret '" + tmp / "s.zip" + "' -"));
  ZipArchive zip(PosixArchiveFiles());
  ASSERT_TRUE(zip.Open(Utf8ToWide(tmp / "s.zip")).ok());
  ASSERT_EQ(zip.Count(), 1u);
  EXPECT_EQ(zip.EntryName(0), L"-");
  EXPECT_TRUE(zip.Entry(0).HasDataDescriptor());
  MemorySink sink;
  const ZipResult r = zip.ExtractTo(0, "secret", sink);
  ASSERT_TRUE(r.ok()) << WideToUtf8(r.message);
  EXPECT_TRUE(sink.data == data);
}

const StreamCase kStreamCases[] = {
    {"zip64_descriptor", "", 700 * 1024},
    {"plain_descriptor", "-fz-", 700 * 1024},
    {"stored_descriptor", "-0 -fz-", 300 * 1024},
};

INSTANTIATE_TEST_SUITE_P(Stdin, StreamedArchiveTest, ::testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.label); });

// An archive without entries (only the end record, possibly with a comment) is valid and empty.
TEST(EmptyArchive, OpensWithNoEntries) {
  for (const char* comment : {"", "nothing inside"}) {
    ZipArchive zip(PosixArchiveFiles());
    const ZipResult r = zip.Open(std::make_unique<MemorySource>(BuildZip({}, comment)));
    EXPECT_TRUE(r.ok()) << WideToUtf8(r.message);
    EXPECT_TRUE(zip.IsOpen());
    EXPECT_EQ(zip.Count(), 0u);
  }
}

}  // namespace
