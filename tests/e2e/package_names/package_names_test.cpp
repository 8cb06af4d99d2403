// A product with German and Czech file names, packed by tools/package/make-package.sh on Linux
// (make_names_package.sh), installed through Setup's wizard from that package: every file under
// its own name and contents, then taken back by the installed uninstaller.
#include <algorithm>

#include "product_scenario.h"

namespace zv::e2e {
namespace {

// The product as make_names_package.sh writes it.
const std::vector<std::wstring> kProduct = {
    L"Docs",
    L"Docs\\\u010Ce\u0161tina.txt",            // Čeština.txt, outside code page 1252
    L"Docs\\\u00DCbersicht.txt",               // Übersicht.txt
    L"Grafik",
    L"Grafik\\Gr\u00F6\u00DF" L"e \u20AC.txt",  // Größe €.txt
    L"Spielst\u00E4nde",                       // empty
    L"Zelvora.exe",
};

std::vector<std::wstring> Names(const TreeSnapshot& tree) {
  std::vector<std::wstring> names;
  for (const auto& entry : tree) names.push_back(entry.first);
  return names;
}

// UTF-8 for the printout, in byte order.
std::vector<std::string> Narrowed(const std::vector<std::wstring>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(Narrow(n));
  std::sort(out.begin(), out.end());
  return out;
}

class PackageNames : public ProductScenario {
 protected:
  // The package as the tool wrote it, over the base's copies of the programs.
  void UseMadePackage() {
    const std::wstring made = ToWindowsPath(ZV_E2E_NAMES_PACKAGE);
    ASSERT_TRUE(FolderExists(made)) << "no package in " << Narrow(made);
    int copied = 0;
    for (const std::wstring& name : ListTree(made)) {
      if (name.find(L'\\') != std::wstring::npos) continue;  // the files of the folder itself
      EXPECT_TRUE(CopyFileW((made + L"\\" + name).c_str(), (package + L"\\" + name).c_str(), FALSE)) << Narrow(name);
      ++copied;
    }
    ASSERT_EQ(copied, 6) << "Setup.exe, uninstall.exe, uninstall.enu, the archive, licence and readme";
  }
};

TEST_F(PackageNames, SetupInstallsEveryNameAsInTheProductFolder) {
  UseMadePackage();
  const TreeSnapshot product = SnapshotTree(ToWindowsPath(ZV_E2E_NAMES_PRODUCT));
  ASSERT_EQ(Narrowed(Names(product)), Narrowed(kProduct)) << "the product folder is not as made";
  Install();

  // The product beside the uninstaller's own folder.
  TreeSnapshot installed = SnapshotTree(destination);
  for (auto it = installed.begin(); it != installed.end();) {
    const bool uninstallFolder = it->first == L"UnInstall" || it->first.rfind(L"UnInstall\\", 0) == 0;
    it = uninstallFolder ? installed.erase(it) : std::next(it);
  }
  EXPECT_EQ(Narrowed(Names(installed)), Narrowed(kProduct));
  EXPECT_TRUE(CompareTrees(product, installed).empty()) << ::testing::PrintToString(CompareTrees(product, installed));

  Window window = UninstallThroughWizard();
  Screenshot(window, L"uninstalled");
  for (const std::wstring& name : kProduct)
    EXPECT_FALSE(FileExists(destination + name) || FolderExists(destination + name)) << Narrow(name) << " left";
}

}  // namespace
}  // namespace zv::e2e
