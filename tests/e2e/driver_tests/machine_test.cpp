// What scenarios check on the machine: registry values in the 32-bit view, folder trees with
// content hashes, shortcut files, and where the build tree and the programs are.
#include "fixture.h"

#include <shlobj.h>

#include "com.h"
#include "winhandles.h"

namespace zv::e2e {
namespace {

const wchar_t kTestKey[] = L"Software\\ZvDriverTest";

// Writes with the plain API, so that the driver's reading is checked against something else.
void RawWrite(const std::wstring& key, const wchar_t* name, DWORD type, const void* data,
              DWORD size, REGSAM view) {
  RegKey k;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                            nullptr, k.put(), nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(k.get(), name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { DeleteRegTree(HKEY_LOCAL_MACHINE, kTestKey); }
  void TearDown() override { DeleteRegTree(HKEY_LOCAL_MACHINE, kTestKey); }
};

TEST_F(Registry, ReadsValuesOfEachKindInThe32BitView) {
  const wchar_t text[] = L"C:\\Program Files (x86)\\Kalvex Media\\";
  const wchar_t expand[] = L"%ProgramFiles%\\x";
  const wchar_t multi[] = L"one\0two\0";
  const DWORD number = 0x01020304;
  const std::wstring key = std::wstring(kTestKey) + L"\\Sub";
  RawWrite(key, L"Text", REG_SZ, text, sizeof(text), KEY_WOW64_32KEY);
  RawWrite(key, L"Expand", REG_EXPAND_SZ, expand, sizeof(expand), KEY_WOW64_32KEY);
  RawWrite(key, L"Multi", REG_MULTI_SZ, multi, sizeof(multi), KEY_WOW64_32KEY);
  RawWrite(key, L"Number", REG_DWORD, &number, sizeof(number), KEY_WOW64_32KEY);
  RawWrite(key, L"", REG_SZ, L"default", 16, KEY_WOW64_32KEY);

  struct {
    const wchar_t* name;
    std::optional<std::wstring> text;
    std::optional<DWORD> number;
  } const cases[] = {
      {L"Text", text, std::nullopt},
      {L"Expand", expand, std::nullopt},
      {L"Number", std::nullopt, number},
      {L"", L"default", std::nullopt},
      {L"Missing", std::nullopt, std::nullopt},
  };
  const std::wstring leading = L"\\" + key;  // paths as the programs write them
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, leading, c.name), c.text);
    EXPECT_EQ(ReadRegDword(HKEY_LOCAL_MACHINE, leading, c.name), c.number);
  }
  auto value = ReadRegValue(HKEY_LOCAL_MACHINE, key, L"Multi");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, DWORD(REG_MULTI_SZ));
  EXPECT_EQ(value->text, L"one\ntwo");
  EXPECT_FALSE(ReadRegValue(HKEY_LOCAL_MACHINE, key + L"\\Nothing", L"Text"));

  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey));
  EXPECT_EQ(RegSubkeys(HKEY_LOCAL_MACHINE, kTestKey), std::vector<std::wstring>{L"Sub"});
  auto names = RegValueNames(HKEY_LOCAL_MACHINE, key);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"Expand", L"Multi", L"Number", L"Text"}));
}

TEST_F(Registry, SeesOnlyThe32BitView) {
  // A value in the 64-bit view only must stay invisible to the driver.
  const DWORD one = 1;
  RawWrite(kTestKey, L"Only64", REG_DWORD, &one, sizeof(one), KEY_WOW64_64KEY);
  EXPECT_FALSE(ReadRegDword(HKEY_LOCAL_MACHINE, kTestKey, L"Only64"));
  RegKey k;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, k.put()) == ERROR_SUCCESS)
    RegDeleteValueW(k.get(), L"Only64");
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kTestKey, KEY_WOW64_64KEY, 0);

  // What the driver writes lands where Windows puts 32-bit keys.
  WriteRegString(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\A\\B", L"Name", L"value");
  WriteRegDword(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\A", L"Count", 3);
  wchar_t got[32] = L"";
  DWORD size = sizeof(got);
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Wow6432Node\\ZvDriverTest\\A\\B", L"Name",
                         RRF_RT_REG_SZ, nullptr, got, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(got, L"value");
  EXPECT_EQ(ReadRegDword(HKEY_LOCAL_MACHINE, std::wstring(kTestKey) + L"\\A", L"Count"), 3u);

  DeleteRegTree(HKEY_LOCAL_MACHINE, kTestKey);
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kTestKey));
  EXPECT_NO_THROW(DeleteRegTree(HKEY_LOCAL_MACHINE, kTestKey)) << "a missing key is no error";
}

TEST_F(Registry, DumpsAKeyTreeWithItsValuesInNameOrder) {
  const std::wstring key = std::wstring(kTestKey) + L"\\Product";
  const wchar_t text[] = L"C:\\Games\\";
  const wchar_t multi[] = L"one\0two\0";
  const DWORD number = 42;
  const unsigned long long big = 0x0102030405060708ull;
  const BYTE bytes[] = {0x00, 0xab, 0xff};
  // Written out of order and in mixed case: the dump sorts without case.
  RawWrite(key, L"path", REG_SZ, text, sizeof(text), KEY_WOW64_32KEY);
  RawWrite(key, L"Count", REG_DWORD, &number, sizeof(number), KEY_WOW64_32KEY);
  RawWrite(key, L"", REG_SZ, L"default", 16, KEY_WOW64_32KEY);
  RawWrite(key + L"\\sub\\Deep", L"Blob", REG_BINARY, bytes, sizeof(bytes), KEY_WOW64_32KEY);
  RawWrite(key + L"\\sub", L"Big", REG_QWORD, &big, sizeof(big), KEY_WOW64_32KEY);
  RawWrite(key + L"\\atlas", L"List", REG_MULTI_SZ, multi, sizeof(multi), KEY_WOW64_32KEY);
  RawWrite(key + L"\\atlas", L"Home", REG_EXPAND_SZ, L"%HOME%", 14, KEY_WOW64_32KEY);
  RawWrite(key + L"\\Empty", L"Nothing", REG_NONE, nullptr, 0, KEY_WOW64_32KEY);
  // Beside the dumped key and in the 64-bit view: both stay out.
  RawWrite(std::wstring(kTestKey) + L"\\Other", L"x", REG_DWORD, &number, sizeof(number), KEY_WOW64_32KEY);
  RawWrite(key + L"\\Only64", L"x", REG_DWORD, &number, sizeof(number), KEY_WOW64_64KEY);

  const RegDump dump = DumpRegTree(HKEY_LOCAL_MACHINE, L"\\" + key + L"\\");
  RegKey software;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, software.put()) ==
      ERROR_SUCCESS)
    RegDeleteTreeW(software.get(), L"ZvDriverTest");
  const std::wstring k = L"Software\\ZvDriverTest\\Product";
  EXPECT_EQ(dump, (RegDump{
                      k,
                      k + L" \"\" REG_SZ \"default\"",
                      k + L" \"Count\" REG_DWORD 0x0000002a",
                      k + L" \"path\" REG_SZ \"C:\\Games\\\"",
                      k + L"\\atlas",
                      k + L"\\atlas \"Home\" REG_EXPAND_SZ \"%HOME%\"",
                      k + L"\\atlas \"List\" REG_MULTI_SZ \"one\" \"two\"",
                      k + L"\\Empty",
                      k + L"\\Empty \"Nothing\" REG_NONE",
                      k + L"\\sub",
                      k + L"\\sub \"Big\" REG_QWORD 08 07 06 05 04 03 02 01",
                      k + L"\\sub\\Deep",
                      k + L"\\sub\\Deep \"Blob\" REG_BINARY 00 ab ff",
                  }));
  EXPECT_EQ(DumpRegTree(HKEY_LOCAL_MACHINE, key + L"\\Missing"), RegDump{});

  // A changed value shows as the old line gone and the new one added; a new key as added.
  WriteRegDword(HKEY_LOCAL_MACHINE, key, L"Count", 43);
  WriteRegString(HKEY_LOCAL_MACHINE, key + L"\\New", L"Name", L"v");
  EXPECT_EQ(CompareRegDumps(dump, DumpRegTree(HKEY_LOCAL_MACHINE, key)),
            (std::vector<std::wstring>{
                L"- " + k + L" \"Count\" REG_DWORD 0x0000002a",
                L"+ " + k + L" \"Count\" REG_DWORD 0x0000002b",
                L"+ " + k + L"\\New",
                L"+ " + k + L"\\New \"Name\" REG_SZ \"v\"",
            }));
  EXPECT_TRUE(CompareRegDumps(dump, dump).empty());
  EXPECT_THROW(DumpRegTree(HKEY_LOCAL_MACHINE, L"\\"), DriverError);
}

TEST(Fnv1a64, KnownValues) {
  struct {
    const char* text;
    uint64_t hash;
  } const cases[] = {
      {"", 0xcbf29ce484222325ull},
      {"a", 0xaf63dc4c8601ec8cull},
      {"foobar", 0x85944171f73967e8ull},
  };
  for (const auto& c : cases) EXPECT_EQ(Fnv1a64(c.text, strlen(c.text)), c.hash) << c.text;
}

using Files = ScenarioTest;

TEST_F(Files, ScratchFolderIsFreshAndPerTest) {
  EXPECT_TRUE(FolderExists(Scratch()));
  EXPECT_TRUE(SnapshotTree(Scratch()).empty());
  EXPECT_EQ(Scratch(), ScratchRoot() + L"\\Files\\ScratchFolderIsFreshAndPerTest");
  // On the prefix's drive C:, which lives in the build tree.
  std::string host = ToHostPath(Scratch()), build = ToHostPath(BuildDir());
  ASSERT_FALSE(build.empty());
  EXPECT_EQ(host.rfind(build + "/", 0), 0u) << host << " is outside " << build;
}

TEST_F(Files, SnapshotHashesContentsAndComparesTrees) {
  const std::wstring root = ScratchPath(L"tree");
  WriteFileBytes(root + L"\\a.txt", "foobar");
  WriteFileBytes(root + L"\\sub\\b.txt", "bee");
  WriteFileBytes(root + L"\\sub\\deep\\c.bin", std::string("\0\1\2", 3));
  CreateFolders(root + L"\\empty");
  TreeSnapshot before = SnapshotTree(root + L"\\");

  ASSERT_EQ(before.size(), 6u);
  EXPECT_EQ(before.at(L"a.txt"), (TreeEntry{false, 6, 0x85944171f73967e8ull}));
  EXPECT_EQ(before.at(L"A.TXT").size, 6u) << "names compare without case";
  EXPECT_TRUE(before.at(L"sub\\deep").folder);
  EXPECT_EQ(before.at(L"sub\\deep\\c.bin").size, 3u);
  EXPECT_EQ(HashFile(root + L"\\a.txt"), 0x85944171f73967e8ull);

  WriteFileBytes(root + L"\\a.txt", "fooBAR");  // same size, other contents
  DeleteFileW((root + L"\\sub\\b.txt").c_str());
  WriteFileBytes(root + L"\\sub\\new.txt", "");
  RemoveDirectoryW((root + L"\\empty").c_str());
  TreeSnapshot after = SnapshotTree(root);

  using K = TreeChange::Kind;
  EXPECT_EQ(CompareTrees(before, after),
            (std::vector<TreeChange>{{K::Changed, L"a.txt"},
                                     {K::Removed, L"empty"},
                                     {K::Removed, L"sub\\b.txt"},
                                     {K::Added, L"sub\\new.txt"}}));
  EXPECT_TRUE(CompareTrees(after, SnapshotTree(root)).empty());
  EXPECT_TRUE(SnapshotTree(ScratchPath(L"missing")).empty());
}

TEST_F(Files, SnapshotKeepsReadOnlyHiddenAndSystemButNotArchive) {
  const std::wstring root = ScratchPath(L"attributes");
  const struct {
    const wchar_t* name;
    DWORD set;
    DWORD seen;
    const char* printed;
  } cases[] = {
      {L"plain.txt", FILE_ATTRIBUTE_NORMAL, 0, ""},
      {L"archive.txt", FILE_ATTRIBUTE_ARCHIVE, 0, ""},
      {L"locked.txt", FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY, ", R"},
      {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN, ", H"},
      {L"all.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE,
       kTreeAttributes, ", RHS"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(root + L"\\" + c.name, "same");
    ASSERT_TRUE(SetFileAttributesW((root + L"\\" + c.name).c_str(), c.set)) << Narrow(c.name);
  }
  const TreeSnapshot before = SnapshotTree(root);
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    ASSERT_EQ(before.count(c.name), 1u);
    EXPECT_EQ(before.at(c.name).attributes, c.seen);
    EXPECT_EQ(before.at(c.name).hash, before.at(L"plain.txt").hash);
    EXPECT_EQ(Describe(before.at(c.name)), "4 bytes, hash 097b5e18bf93ef5b" + std::string(c.printed));
  }

  // Only the attribute changes: the same bytes, no longer read-only.
  SetFileAttributesW((root + L"\\locked.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  const std::vector<TreeChange> changes = CompareTrees(before, SnapshotTree(root));
  ASSERT_EQ(changes, (std::vector<TreeChange>{{TreeChange::Kind::Changed, L"locked.txt"}}));
  EXPECT_EQ(::testing::PrintToString(changes[0]),
            "changed locked.txt: 4 bytes, hash 097b5e18bf93ef5b, R -> 4 bytes, hash 097b5e18bf93ef5b");
}

TEST_F(Files, RemoveTreeTakesReadOnlyFilesAndMissingPaths) {
  const std::wstring root = ScratchPath(L"gone");
  WriteFileBytes(root + L"\\x\\locked.txt", "x");
  SetFileAttributesW((root + L"\\x\\locked.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  RemoveTree(root);
  EXPECT_FALSE(FolderExists(root));
  EXPECT_NO_THROW(RemoveTree(root));
}

// A helper that cannot do its work fails the test with the file and the reason, rather than go
// on with nothing; only ReadFileIfThere takes a missing file as an answer.
TEST_F(Files, ReadAndWriteFailNamingTheFile) {
  const std::wstring missing = ScratchPath(L"missing.txt");
  try {
    ReadFileBytes(missing);
    ADD_FAILURE() << "read a file that is not there";
  } catch (const SupportError& e) {
    EXPECT_NE(std::string(e.what()).find(Narrow(missing)), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileIfThere(missing), std::nullopt);
  // A file where the folder of the new file would go.
  WriteFileBytes(ScratchPath(L"blocker"), "a file");
  EXPECT_THROW(WriteFileBytes(ScratchPath(L"blocker\\inside.txt"), "x"), SupportError);
  WriteFileBytes(ScratchPath(L"new\\deeper\\file.bin"), std::string("\0\1", 2));
  EXPECT_EQ(ReadFileIfThere(ScratchPath(L"new\\deeper\\file.bin")), std::string("\0\1", 2));
  EXPECT_EQ(ListTree(Scratch()), (std::vector<std::wstring>{L"blocker", L"new\\", L"new\\deeper\\",
                                                            L"new\\deeper\\file.bin"}));
}

using Shortcuts = ScenarioTest;

TEST_F(Shortcuts, LinkFieldsAreReadBack) {
  const std::wstring lnk = ScratchPath(L"Zelvora Demo.lnk");
  {
    ComScope com;
    ComPtr<IShellLinkW> link;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, link.Out())));
    link->SetPath(L"C:\\Games\\Zelvora\\Zelvora.exe");
    link->SetArguments(L"-windowed \"two words\"");
    link->SetWorkingDirectory(L"C:\\Games\\Zelvora");
    link->SetDescription(L"Zelvora Demo spielen");
    link->SetIconLocation(L"C:\\Games\\Zelvora\\Zelvora.exe", 2);
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.Out())));
    ASSERT_TRUE(SUCCEEDED(file->Save(lnk.c_str(), TRUE)));
  }
  ShellLinkInfo info = ReadShellLink(lnk);
  EXPECT_EQ(info.target, L"C:\\Games\\Zelvora\\Zelvora.exe");
  EXPECT_EQ(info.arguments, L"-windowed \"two words\"");
  EXPECT_EQ(info.workDir, L"C:\\Games\\Zelvora");
  EXPECT_EQ(info.description, L"Zelvora Demo spielen");
  EXPECT_EQ(info.iconPath, L"C:\\Games\\Zelvora\\Zelvora.exe");
  EXPECT_EQ(info.iconIndex, 2);
  EXPECT_THROW(ReadShellLink(ScratchPath(L"missing.lnk")), DriverError);
}

TEST_F(Shortcuts, InternetShortcutGivesItsUrl) {
  const std::wstring url = ScratchPath(L"Retail.url");
  WriteFileBytes(url, "[InternetShortcut]\r\nURL=http://www.kalvex-media.example/retail\r\n");
  EXPECT_EQ(ReadUrlShortcut(url), L"http://www.kalvex-media.example/retail");
  WriteFileBytes(url, "[Other]\r\nURL=x\r\n");
  EXPECT_EQ(ReadUrlShortcut(url), L"");
  EXPECT_EQ(ReadUrlShortcut(ScratchPath(L"missing.url")), L"");
}

TEST(Paths, HostPathsBecomeWindowsPaths) {
  EXPECT_EQ(ToWindowsPath("/work/some dir/x.exe"), L"Z:\\work\\some dir\\x.exe");
  EXPECT_EQ(ToWindowsPath("C:\\already\\windows"), L"C:\\already\\windows");
  EXPECT_TRUE(FolderExists(BuildDir())) << Narrow(BuildDir());
  EXPECT_TRUE(FileExists(BuildDir() + L"\\CMakeCache.txt"));
}

TEST(Paths, ProgramsAreFoundByTargetName) {
  const char* list = "ab=/x/ab.exe|a=/x/a.exe|Setup=/b/Setup.exe";
  EXPECT_EQ(FindProgram(list, L"a"), L"Z:\\x\\a.exe");
  EXPECT_EQ(FindProgram(list, L"Setup"), L"Z:\\b\\Setup.exe");
  EXPECT_THROW(FindProgram(list, L"b"), DriverError);
  EXPECT_THROW(FindProgram("", L"a"), DriverError);
  EXPECT_TRUE(FileExists(ProgramPath(L"fixture_app")));
}

// The 32-bit tier names a file of the other build's programs in the environment.
using OtherBuild = ScenarioTest;

TEST_F(OtherBuild, ProgramsInTheNamedFileComeFirstAndAMissingFileIsAnError) {
  struct Restore {
    ~Restore() { SetEnvironmentVariableW(kOtherProgramsVariable, nullptr); }
  } restore;
  const char* list = "Setup=/b64/Setup.exe|lngtool=/b64/lngtool.exe";
  const std::wstring file = ScratchPath(L"programs.txt");
  WriteFileBytes(file, "Setup=/b32/src/Setup.exe|version=/b32/planted/version.dll\n");
  ASSERT_FALSE(ToHostPath(file).empty());
  ASSERT_TRUE(SetEnvironmentVariableW(kOtherProgramsVariable, Widen(ToHostPath(file)).c_str()));
  EXPECT_EQ(FindProgram(list, L"Setup"), L"Z:\\b32\\src\\Setup.exe");
  EXPECT_EQ(FindProgram(list, L"version"), L"Z:\\b32\\planted\\version.dll") << "the line break is no part of it";
  EXPECT_EQ(FindProgram(list, L"lngtool"), L"Z:\\b64\\lngtool.exe");
  EXPECT_THROW(FindProgram(list, L"uninstall"), DriverError);

  ASSERT_TRUE(SetEnvironmentVariableW(kOtherProgramsVariable, ScratchPath(L"missing.txt").c_str()));
  try {
    FindProgram(list, L"lngtool");
    ADD_FAILURE() << "a named file that is not there must not be passed over";
  } catch (const DriverError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace zv::e2e
