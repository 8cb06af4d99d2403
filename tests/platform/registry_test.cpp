#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "errors.h"
#include "raw_registry.h"
#include "registry.h"
#include "winhandles.h"

using zv::test::DeleteRegTree;
using zv::test::ReadRegValue;
using zv::test::RegKeyExists;
using zv::test::RegValue;

namespace {

const wchar_t kBase[] = L"SOFTWARE\\ZvPlatformTest";
const std::wstring kKey = L"\\SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\";

// Reads without the code under test, in the given view.
std::optional<RegValue> ReadRaw(const wchar_t* subKey, const wchar_t* name, REGSAM view = KEY_WOW64_32KEY) {
  return ReadRegValue(HKEY_LOCAL_MACHINE, subKey, name, view);
}

bool KeyExists(const wchar_t* subKey, REGSAM view = KEY_WOW64_32KEY) {
  return RegKeyExists(HKEY_LOCAL_MACHINE, subKey, view);
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean() { DeleteRegTree(HKEY_LOCAL_MACHINE, kBase); }
};

}  // namespace

TEST_F(Registry, WritersCreateTheChainInThe32BitView) {
  ASSERT_FALSE(KeyExists(kBase));
  WriteRegString(kKey, L"InstallPath", L"C:\\Programme\\Kalvex Media\\Zelvora Demo\\");
  WriteRegDateTime(kKey, L"Version", 0.0);
  WriteRegDateTime(kKey, L"Installed", 46000.75);

  const auto path = ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"InstallPath");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->type, DWORD(REG_SZ));
  const std::wstring expected = L"C:\\Programme\\Kalvex Media\\Zelvora Demo\\";
  ASSERT_EQ(path->raw.size(), 2 * expected.size() + 2);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(path->raw.data()), expected.size()), expected);
  EXPECT_EQ(path->raw[path->raw.size() - 1], 0);
  EXPECT_EQ(path->raw[path->raw.size() - 2], 0);

  const auto zero = ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"Version");
  ASSERT_TRUE(zero);
  EXPECT_EQ(zero->type, DWORD(REG_BINARY));
  EXPECT_EQ(zero->raw, std::vector<BYTE>(8, 0));

  const auto when = ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"Installed");
  ASSERT_TRUE(when);
  ASSERT_EQ(when->raw.size(), 8u);
  double back = 0;
  std::memcpy(&back, when->raw.data(), 8);
  EXPECT_EQ(back, 46000.75);
  EXPECT_EQ(when->raw[7], 0x40);  // little-endian: sign and exponent come last

  // The 64-bit view does not see it: the writers went to the 32-bit one.
  EXPECT_FALSE(KeyExists(kBase, KEY_WOW64_64KEY));
}

TEST_F(Registry, StringValueIsReplacedAndEmptyStringHasItsZero) {
  WriteRegString(kKey, L"DisplayName", L"alt und lang");
  WriteRegString(kKey, L"DisplayName", L"Zelvora Demo");
  WriteRegString(kKey, L"Leer", L"");
  const auto name = ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"DisplayName");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->raw.size(), 2u * 12 + 2);
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(name->raw.data())), L"Zelvora Demo");
  const auto empty = ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"Leer");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->type, DWORD(REG_SZ));
  EXPECT_EQ(empty->raw, std::vector<BYTE>(2, 0));
}

TEST_F(Registry, DeleteKeyTakesAllBelowAndLeavesTheParent) {
  WriteRegString(kKey, L"DisplayName", L"Zelvora Demo");
  for (const wchar_t* sub : {L"A\\", L"A\\B\\C\\", L"A\\D\\", L"E\\"})
    WriteRegString(kKey + sub, L"x", L"y");
  DeleteRegEntry(kKey, L"", true);
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo"));
  EXPECT_TRUE(KeyExists(kBase));
}

TEST_F(Registry, DeleteSubkeyOrValueByName) {
  WriteRegString(kKey + L"Sub\\Deeper\\", L"x", L"y");
  WriteRegString(kKey, L"Keep", L"1");
  WriteRegString(kKey, L"Drop", L"2");
  DeleteRegEntry(kKey, L"Sub", true);
  DeleteRegEntry(kKey, L"Drop", false);
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\Sub"));
  EXPECT_FALSE(ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"Drop"));
  EXPECT_TRUE(ReadRaw(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo", L"Keep"));
}

TEST_F(Registry, DeleteOfMissingKeyCreatesNothing) {
  DeleteRegEntry(kKey, L"", true);
  DeleteRegEntry(kKey, L"Sub", true);
  DeleteRegEntry(kKey, L"Value", false);
  EXPECT_FALSE(KeyExists(kBase));
}

TEST_F(Registry, RootKeyPathsAreRefused) {
  WriteRegString(kKey, L"x", L"y");
  for (const wchar_t* root : {L"", L"\\", L"\\\\"}) {
    // Were the root accepted, this would remove the test key below it.
    DeleteRegEntry(root, L"SOFTWARE\\ZvPlatformTest", true);
    DeleteRegEntry(root, L"SOFTWARE\\ZvPlatformTest", false);
    EXPECT_TRUE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo")) << root;
  }
}

TEST_F(Registry, KeyPathsReachTheRegistryWithoutOuterBackslashes) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"\\SOFTWARE\\Kalvex Media\\Zelvora Demo\\", L"SOFTWARE\\Kalvex Media\\Zelvora Demo"},
      {L"SOFTWARE\\X", L"SOFTWARE\\X"},
      {L"\\", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(RegSubKeyPath(c.in), c.out) << c.in;
}

TEST_F(Registry, RefusedWriteNamesTheValue) {
  // Value names are limited to 16383 characters; the registry refuses a longer one.
  const std::wstring tooLong(20000, L'n');
  try {
    WriteRegString(kKey, tooLong, L"x");
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message().rfind(L"Fehler beim Setzen der Daten für '" + tooLong + L"'", 0), 0u);
  }
}

TEST_F(Registry, IniStyleReadOpensSectionWithoutCreatingIt) {
  const HKEY root = HKEY_LOCAL_MACHINE;
  WriteRegString(kKey + L"Shell Folders\\", L"Desktop", L"C:\\users\\x\\Desktop");
  EXPECT_EQ(ReadRegIniString(root, kKey, L"Shell Folders", L"Desktop"), L"C:\\users\\x\\Desktop");
  EXPECT_EQ(ReadRegIniString(root, kKey, L"Shell Folders", L"Missing"), L"");
  EXPECT_EQ(ReadRegIniString(root, kKey + L"New\\", L"Section", L"Desktop"), L"");
  EXPECT_TRUE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\New"));
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\New\\Section"));
  WriteRegDateTime(kKey + L"Shell Folders\\", L"Binary", 1.0);
  EXPECT_EQ(ReadRegIniString(root, kKey, L"Shell Folders", L"Binary"), L"");
}

namespace {
// Makes the key Path (below HKLM, 32-bit view) a symbolic link to Target (below the same).
bool MakeLink(const wchar_t* path, const wchar_t* target) {
  RegKey link;
  DWORD disposition = 0;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr,
                      REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                      KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, link.put(), &disposition) != ERROR_SUCCESS)
    return false;
  // The link names its target by the native path; the 32-bit view of this 64-bit test program
  // lies below Wow6432Node.
  const std::wstring native = std::wstring(L"\\Registry\\Machine\\Software\\Wow6432Node\\") + target;
  const LONG error = RegSetValueExW(link.get(), L"SymbolicLinkValue", 0, REG_LINK,
                                    reinterpret_cast<const BYTE*>(native.c_str()),
                                    static_cast<DWORD>(native.size() * sizeof(wchar_t)));
  return error == ERROR_SUCCESS;
}
}  // namespace

TEST_F(Registry, LinksGoAsLinksAndWhatTheyPointToStays) {
  WriteRegString(L"\\SOFTWARE\\ZvPlatformTest\\Sentinel\\Child\\", L"x", L"y");
  WriteRegString(kKey, L"x", L"y");
  ASSERT_TRUE(MakeLink(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\Link", L"ZvPlatformTest\\Sentinel"));
  ASSERT_TRUE(MakeLink(L"SOFTWARE\\ZvPlatformTest\\Alias", L"ZvPlatformTest\\Sentinel"));
  // The link works: its target's subkey is reachable through it.
  ASSERT_TRUE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo\\Link\\Child"));

  DeleteRegEntry(kKey, L"", true);                              // a link below the named key
  DeleteRegEntry(L"\\SOFTWARE\\ZvPlatformTest\\Alias\\", L"", true);  // the named key is a link
  EXPECT_FALSE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Zelvora Demo"));
  EXPECT_TRUE(KeyExists(L"SOFTWARE\\ZvPlatformTest\\Sentinel\\Child"));
  HKEY alias;
  EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\ZvPlatformTest\\Alias", REG_OPTION_OPEN_LINK,
                          KEY_READ | KEY_WOW64_32KEY, &alias),
            ERROR_SUCCESS);
}
