// The shipped catalogues of one program against the ids that program asks for, both ways.
// The ids come from the program itself where it can tell: its main form is built here and its
// components are visited the way the form translation visits them, so every tag the translation
// looks up counts, however the form code sets it. The texts the code asks for by number are read
// from its sources: GetLangText(<number>, ...) and the rows of text tables whose lookups take
// the id from the row; a lookup of any other shape fails the test rather than go unseen.
// Hint keys (NNNNh) are not covered.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "fMyDialog.h"
#include "files.h"
#include "language.h"
#include "translate.h"
#include "translate_rules.h"
#include ZV_FORM_HEADER

namespace fs = std::filesystem;

namespace {

bool Asked(const TComponent* c) {
  const auto cls = TranslationClassOf(c);
  return cls && TranslationRuleFor(*cls).text != TextTarget::None;
}

// Tags the form translation looks up on this form: the form's own, then its components'.
std::set<int> TranslatedTags(TForm& form) {
  std::set<int> ids;
  if (form.Tag() != 0 && Asked(&form)) ids.insert(form.Tag());
  for (int i = 0; i < form.ComponentCount(); ++i) {
    const TComponent* c = form.Components(i);
    if (c->Tag() != 0 && Asked(c)) ids.insert(c->Tag());
  }
  return ids;
}

// Ids asked for by number in the sources of the folders; Unknown gets each lookup it cannot read.
std::set<int> LookedUpIds(const std::vector<fs::path>& folders, std::vector<std::string>& unknown) {
  static const std::regex literal(R"(GetLangText\(\s*([0-9]+)\s*,)");
  static const std::regex other(R"(GetLangText\(\s*([^0-9\s][^,]*),)");
  static const std::regex row(R"(\{\s*&?\w+\s*,\s*([0-9]+)\s*,\s*L")");
  std::set<int> ids;
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder)) continue;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string text = zv::test::ReadFileBytes(e.path());
      for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
        ids.insert(std::stoi((*m)[1]));
      std::set<int> rows;
      for (std::sregex_iterator m(text.begin(), text.end(), row), end; m != end; ++m)
        rows.insert(std::stoi((*m)[1]));
      for (std::sregex_iterator m(text.begin(), text.end(), other), end; m != end; ++m) {
        if (rows.empty()) unknown.push_back(e.path().filename().string() + ": GetLangText(" + (*m)[1].str() + ", ...)");
      }
      if (std::regex_search(text, other)) ids.insert(rows.begin(), rows.end());
    }
  }
  return ids;
}

// Ids named in a catalogue text, not hint keys; Twice gets those named more than once.
std::set<int> CatalogueIds(const fs::path& p, std::set<int>& twice) {
  std::set<int> ids;
  std::istringstream in(zv::test::ReadFileBytes(p));
  static const std::regex line(R"(^(?:\xEF\xBB\xBF)?([0-9]+)=)");
  std::string l;
  std::smatch m;
  while (std::getline(in, l))
    if (std::regex_search(l, m, line) && !ids.insert(std::stoi(m[1])).second) twice.insert(std::stoi(m[1]));
  return ids;
}

std::string List(const std::set<int>& ids) {
  std::string s;
  for (int id : ids) {
    if (!s.empty()) s += ' ';
    s += std::to_string(id);
  }
  return s;
}

TEST(Catalogue, ShippedCataloguesHoldExactlyTheIdsTheProgramAsksFor) {
  const fs::path root = ZV_SOURCE_DIR;
  // The form needs the dialog beside it, as in the program.
  TfmMyDialog dialog;
  fmMyDialog = &dialog;
  std::set<int> asked;
  {
    ZV_FORM_CLASS form;
    asked = TranslatedTags(form);
  }
  fmMyDialog = nullptr;
  ASSERT_FALSE(asked.empty()) << "the form has no translated tags: the visit does not see the form";

  std::vector<std::string> unknown;
  std::vector<fs::path> folders;
  std::stringstream list(ZV_SOURCE_FOLDERS);  // ","-separated, below the source root
  for (std::string f; std::getline(list, f, ',');) folders.push_back(root / f);
  const std::set<int> looked = LookedUpIds(folders, unknown);
  for (const std::string& u : unknown) ADD_FAILURE() << "a lookup whose id cannot be read here: " << u;
  ASSERT_FALSE(looked.empty()) << "no GetLangText calls found below " << folders.front();
  asked.insert(looked.begin(), looked.end());

  for (const char* lang : {"de", "en"}) {
    const fs::path cat = root / "assets/lang" / (std::string(ZV_PROGRAM) + "." + lang + ".txt");
    SCOPED_TRACE(cat.string());
    ASSERT_TRUE(fs::exists(cat));
    std::set<int> twice;
    const std::set<int> have = CatalogueIds(cat, twice);
    std::set<int> missing, extra;
    for (int id : asked)
      if (!have.count(id)) missing.insert(id);
    for (int id : have)
      if (!asked.count(id)) extra.insert(id);
    EXPECT_TRUE(missing.empty()) << "lacks ids the program asks for: " << List(missing);
    EXPECT_TRUE(extra.empty()) << "holds ids the program never asks for: " << List(extra);
    EXPECT_TRUE(twice.empty()) << "names ids twice: " << List(twice);
  }
}

}  // namespace
