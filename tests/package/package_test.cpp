// The shipped 32-bit programs checked as files, and the package that make-package.sh writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "pe_image.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = ZV_SOURCE_DIR;
const fs::path kWin32 = ZV_WIN32_BUILD;
const fs::path kLngtool = LNGTOOL_PROGRAM;

std::vector<uint8_t> ReadBytes(const fs::path& p) {
  const std::string bytes = zv::test::ReadFileBytes(p);
  return {bytes.begin(), bytes.end()};
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct ShellRun {
  int code;
  std::string output;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

ShellRun Shell(const std::string& command) {
  ShellRun r{-1, ""};
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A program not built yet is a failure, except for one whose sources are not in the tree yet.
void RequireProgram(const fs::path& exe, const char* sourceFolder) {
  if (!fs::exists(kSource / "src" / sourceFolder)) GTEST_SKIP() << "src/" << sourceFolder << " is not in the tree yet";
  ASSERT_TRUE(fs::exists(exe)) << exe << " not built (scripts/build.sh builds it)";
}
#define REQUIRE_PROGRAM(exe, folder)                                         \
  do {                                                                       \
    RequireProgram(exe, folder);                                             \
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return; \
  } while (0)

struct Program {
  const char* file;
  const char* sourceFolder;
};
const Program kPrograms[] = {{"src/setup/Setup.exe", "setup"}, {"src/uninstall/uninstall.exe", "uninstall"}};

// Windows' own DLLs. The C runtime of mingw is msvcrt.dll, which Windows carries; the UCRT
// arrives through api-ms-win-crt-* sets. Anything else would have to travel with the program.
bool IsSystemDll(const std::string& name) {
  static const char* const kSystem[] = {"kernel32.dll", "user32.dll",   "gdi32.dll",   "advapi32.dll",
                                        "shell32.dll",  "ole32.dll",    "oleaut32.dll", "comctl32.dll",
                                        "comdlg32.dll", "shlwapi.dll",  "msvcrt.dll",  "windowscodecs.dll",
                                        "uxtheme.dll",  "ntdll.dll"};
  const std::string n = Lower(name);
  if (n.rfind("api-ms-win-crt-", 0) == 0) return true;
  return std::find(std::begin(kSystem), std::end(kSystem), n) != std::end(kSystem);
}

class ShippedProgram : public ::testing::TestWithParam<Program> {};

TEST_P(ShippedProgram, IsA32BitGuiProgramWithOnlySystemImports) {
  const fs::path exe = kWin32 / GetParam().file;
  REQUIRE_PROGRAM(exe, GetParam().sourceFolder);
  const PeImage img = ReadPeImage(ReadBytes(exe));
  EXPECT_EQ(img.machine, 0x14c) << "not i386";
  EXPECT_EQ(img.magic, 0x10b) << "not PE32";
  EXPECT_EQ(img.subsystem, 2) << "not a GUI program";
  ASSERT_FALSE(img.imports.empty());
  for (const std::string& dll : img.imports) {
    EXPECT_TRUE(IsSystemDll(dll)) << "imports " << dll << ", which Windows does not carry";
    // Loaded at run time from System32 instead, so that no copy beside the program is used.
    EXPECT_NE(Lower(dll), "version.dll") << "version.dll imported statically";
  }
}

TEST_P(ShippedProgram, CarriesManifestIconAndVersion) {
  const fs::path exe = kWin32 / GetParam().file;
  REQUIRE_PROGRAM(exe, GetParam().sourceFolder);
  PeImage img = ReadPeImage(ReadBytes(exe));
  ASSERT_EQ(img.resources[24].size(), 1u) << "one manifest";
  const std::string manifest(img.resources[24][0].begin(), img.resources[24][0].end());
  EXPECT_NE(manifest.find("level=\"requireAdministrator\""), std::string::npos);
  const size_t cc = manifest.find("Microsoft.Windows.Common-Controls");
  ASSERT_NE(cc, std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\"", cc), std::string::npos);
  EXPECT_FALSE(img.resources[14].empty()) << "no icon group";
  EXPECT_FALSE(img.resources[3].empty()) << "no icon";
  ASSERT_EQ(img.resources[16].size(), 1u) << "one version resource";
  EXPECT_EQ(VersionString(img.resources[16][0], "040904E4", "FileVersion"), "1.2.2.55");
}

INSTANTIATE_TEST_SUITE_P(Win32, ShippedProgram, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.sourceFolder); });

TEST(PeImage, RefusesTruncatedAndForeignFiles) {
  const fs::path exe = kWin32 / "src/setup/Setup.exe";
  REQUIRE_PROGRAM(exe, "setup");
  std::vector<uint8_t> bytes = ReadBytes(exe);
  EXPECT_NO_THROW(ReadPeImage(bytes));
  EXPECT_THROW(ReadPeImage(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 200)), std::runtime_error);
  EXPECT_THROW(ReadPeImage(ReadBytes(kLngtool)), std::runtime_error);  // an ELF file
}

// A package from a small product with a nested file and an empty folder.
class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_PROGRAM(kWin32 / "src/setup/Setup.exe", "setup");
    REQUIRE_PROGRAM(kWin32 / "src/uninstall/uninstall.exe", "uninstall");
    scratch_ = std::make_unique<zv::test::ScratchDir>(L"package");
    dir_ = scratch_->Folder();
    fs::create_directories(dir_ / "product/data/levels");
    fs::create_directories(dir_ / "product/saves");
    zv::test::WriteFileBytes(dir_ / "product/Zelvora.exe", "game");
    zv::test::WriteFileBytes(dir_ / "product/data/levels/one.lvl", "level one");
  }
  void TearDown() override { scratch_.reset(); }
  // Options come after --build and --lngtool, so a test can override either.
  ShellRun Make(const std::string& product, const std::string& lang, const fs::path& out,
                const std::string& options = "") const {
    return Shell(Quote((kSource / "tools/package/make-package.sh").string()) + " --build " + Quote(kWin32.string()) +
                 " --lngtool " + Quote(kLngtool.string()) + " " + options + " " + Quote(product) + " " +
                 Quote(lang) + " " + Quote(out.string()));
  }
  std::string Password() const {
    std::ifstream in(kWin32 / "CMakeCache.txt");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("ZV_ARCHIVE_PASSWORD:", 0) == 0) return line.substr(line.find('=') + 1);
    return "";
  }
  std::unique_ptr<zv::test::ScratchDir> scratch_;
  fs::path dir_;
};

// Non-blank lines of a catalogue text, as lngtool dump prints them.
std::string CatalogueLines(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string line, all;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.find_first_not_of(" \t") != std::string::npos) all += line + "\n";
  }
  return all;
}

TEST_F(Package, HoldsTheEditionsFilesAndLanguageBlocks) {
  for (const std::string lang : {"de", "en"}) {
    SCOPED_TRACE(lang);
    const fs::path out = dir_ / ("dist-" + lang);
    const ShellRun r = Make((dir_ / "product").string(), lang, out);
    ASSERT_EQ(r.code, 0) << r.output;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Lizenzvertrag.rtf", "Readme.txt", "Setup.exe", "ZelvoraDemo.dat",
                                               "uninstall.enu", "uninstall.exe"}));
    for (const std::string prog : {"Setup", "uninstall"}) {
      const ShellRun dump = Shell(Quote(kLngtool.string()) + " dump " + Quote((out / (prog + ".exe")).string()));
      EXPECT_EQ(dump.code, 0) << dump.output;
      EXPECT_EQ(dump.output, CatalogueLines(kSource / "assets/lang" / (Lower(prog) + "." + lang + ".txt")));
    }
    // The language block follows the image; the image itself is the build's.
    const std::vector<uint8_t> built = ReadBytes(kWin32 / "src/setup/Setup.exe");
    const std::vector<uint8_t> packed = ReadBytes(out / "Setup.exe");
    ASSERT_GT(packed.size(), built.size());
    EXPECT_TRUE(std::equal(built.begin(), built.end(), packed.begin()));
    EXPECT_EQ(ReadBytes(out / "Readme.txt"), ReadBytes(kSource / "assets/package" / lang / "Readme.txt"));
    EXPECT_EQ(ReadBytes(out / "Lizenzvertrag.rtf"),
              ReadBytes(kSource / "assets/package" / lang / "Lizenzvertrag.rtf"));
    const std::vector<uint8_t> enu = ReadBytes(out / "uninstall.enu");
    ASSERT_GE(enu.size(), 4u);
    EXPECT_EQ(enu[0], 0xFF);
    EXPECT_EQ(enu[1], 0xFE);
    EXPECT_EQ(enu[2], '0');  // "0000=..." in UTF-16LE
    EXPECT_EQ(enu[3], 0);
  }
}

TEST_F(Package, ArchiveHoldsTheProductUnderThePassword) {
  const fs::path out = dir_ / "dist";
  ASSERT_EQ(Make((dir_ / "product").string(), "de", out).code, 0);
  const std::string archive = Quote((out / "ZelvoraDemo.dat").string());
  const ShellRun list = Shell("unzip -Z1 " + archive + " | sort");
  ASSERT_EQ(list.code, 0) << list.output;
  EXPECT_EQ(list.output, "Zelvora.exe\ndata/\ndata/levels/\ndata/levels/one.lvl\nsaves/\n");
  const ShellRun good = Shell("unzip -p -P " + Quote(Password()) + " " + archive + " data/levels/one.lvl");
  EXPECT_EQ(good.code, 0);
  EXPECT_EQ(good.output, "level one");
  EXPECT_NE(Shell("unzip -t -P wrong-password " + archive).code, 0) << "entries not encrypted";
}

// The central directory as every reader sees it, read here without the archive component.
struct CentralEntry {
  std::string name;  // the name field's bytes
  uint16_t flags = 0, method = 0;
};

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b.at(at) | b.at(at + 1) << 8); }
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | uint32_t(Le16(b, at + 2)) << 16; }

std::vector<CentralEntry> CentralEntries(const std::vector<uint8_t>& zip) {
  size_t end = zip.size() >= 22 ? zip.size() - 22 : 0;
  while (end > 0 && Le32(zip, end) != 0x06054b50) --end;
  EXPECT_EQ(Le32(zip, end), 0x06054b50u) << "no end record";
  std::vector<CentralEntry> entries;
  size_t at = Le32(zip, end + 16);
  for (uint16_t n = Le16(zip, end + 10); n > 0; --n) {
    if (Le32(zip, at) != 0x02014b50) {
      ADD_FAILURE() << "no central header at " << at;
      break;
    }
    CentralEntry e;
    e.flags = Le16(zip, at + 8);
    e.method = Le16(zip, at + 10);
    const size_t nameLength = Le16(zip, at + 28);
    e.name.assign(zip.begin() + at + 46, zip.begin() + at + 46 + nameLength);
    at += 46 + nameLength + Le16(zip, at + 30) + Le16(zip, at + 32);
    entries.push_back(e);
  }
  return entries;
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x80; });
}

// Names as Linux keeps them (UTF-8) reach the archive marked as UTF-8, so that Setup and every
// other reader take the same names; the other properties of the archive stay.
TEST_F(Package, ArchiveMarksNonAsciiNamesAsUtf8) {
  const fs::path product = dir_ / "product-names";
  fs::create_directories(product / "Docs");
  fs::create_directories(product / "Grafik");
  fs::create_directories(product / "Spielst\xC3\xA4nde");  // empty
  std::string text;
  for (int i = 0; i < 200; ++i) text += "Zelvora Demo \xC3\x9C" "bersicht\n";
  zv::test::WriteFileBytes(product / "Docs/\xC3\x9C" "bersicht.txt", text);
  zv::test::WriteFileBytes(product / "Grafik/Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC.txt", "1 \xE2\x82\xAC");
  zv::test::WriteFileBytes(product / "readme.txt", "Zelvora");
  fs::create_symlink("../readme.txt", product / "Docs/liesmich.txt");
  const fs::path out = dir_ / "dist";
  const ShellRun made = Make(product.string(), "de", out);
  ASSERT_EQ(made.code, 0) << made.output;

  const std::vector<CentralEntry> entries = CentralEntries(ReadBytes(out / "ZelvoraDemo.dat"));
  std::vector<std::string> names;
  for (const CentralEntry& e : entries) {
    names.push_back(e.name);
    EXPECT_EQ((e.flags & 0x0800) != 0, !IsAscii(e.name)) << e.name << ": UTF-8 flag";
    if (e.name.back() == '/') continue;
    EXPECT_EQ(e.flags & 0x0041, 0x0001) << e.name << ": traditional encryption";
    EXPECT_TRUE(e.method == 8 || e.method == 0) << e.name << ": method " << e.method;
    if (e.name == "Docs/\xC3\x9C" "bersicht.txt") EXPECT_EQ(e.method, 8) << "deflated";
  }
  std::sort(names.begin(), names.end());
  const std::vector<std::string> expected = {
      "Docs/", "Docs/liesmich.txt", "Docs/\xC3\x9C" "bersicht.txt", "Grafik/",
      "Grafik/Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC.txt", "Spielst\xC3\xA4nde/", "readme.txt"};
  EXPECT_EQ(names, expected);

  // Info-ZIP's unzip takes the same names; a link is packed as the file it points to.
  const std::string archive = Quote((out / "ZelvoraDemo.dat").string());
  const ShellRun list = Shell("unzip -Z1 " + archive + " | LC_ALL=C sort");
  EXPECT_EQ(list.output, "Docs/\nDocs/liesmich.txt\nDocs/\xC3\x9C" "bersicht.txt\nGrafik/\n"
                         "Grafik/Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC.txt\nSpielst\xC3\xA4nde/\nreadme.txt\n");
  const std::string password = Quote(Password());
  EXPECT_EQ(Shell("unzip -p -P " + password + " " + archive + " 'Docs/\xC3\x9C" "bersicht.txt'").output, text);
  EXPECT_EQ(Shell("unzip -p -P " + password + " " + archive + " Docs/liesmich.txt").output, "Zelvora");
}

TEST_F(Package, BadInputFailsClearlyAndKeepsTheOldPackage) {
  const fs::path out = dir_ / "dist";
  ASSERT_EQ(Make((dir_ / "product").string(), "de", out).code, 0);
  const std::vector<uint8_t> before = ReadBytes(out / "Setup.exe");
  fs::create_directories(dir_ / "empty");
  fs::create_directories(dir_ / "lang");
  fs::create_directories(dir_ / "latin1/Docs");
  zv::test::WriteFileBytes(dir_ / "latin1/Docs/caf\xE9.txt", "Latin-1");
  const std::string product = (dir_ / "product").string();
  const struct {
    std::string product, lang, options, message;
  } cases[] = {
      {(dir_ / "missing").string(), "de", "", "product folder not found"},
      {(dir_ / "empty").string(), "de", "", "product folder is empty"},
      {product, "fr", "", "language must be de or en"},
      {product, "en", "--catalogues " + Quote((dir_ / "lang").string()), "setup.en.txt"},
      {product, "en", "--edition " + Quote((dir_ / "empty").string()), "Lizenzvertrag.rtf"},
      {product, "de", "--build " + Quote((dir_ / "empty").string()), "program not found"},
      {product, "de", "--lngtool " + Quote((dir_ / "missing").string()), "lngtool not found"},
      {(dir_ / "latin1").string(), "de", "", "file name is not UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ShellRun r = Make(c.product, c.lang, out, c.options);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(ReadBytes(out / "Setup.exe"), before);
  }
  // Nothing half-written beside the package either.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
