// The text catalogue.
#include <gtest/gtest.h>

#include "language.h"

namespace {

// Each test starts with an empty catalogue and leaves it empty.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override { LangTexts().clear(); }
  void TearDown() override { LangTexts().clear(); }
};

const std::wstring kBreak = L"\n\r";  // U+000A then U+000D

}  // namespace

TEST(LangKeys, Table) {
  const struct { int id; const wchar_t* key; } cases[] = {
      {0, L"0000"},   {5, L"0005"},     {38, L"0038"},     {985, L"0985"},   {7011, L"7011"},
      {9999, L"9999"}, {10000, L"10000"}, {99999, L"99999"}, {123456, L"123456"}, {-5, L"-0005"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LangKey(c.id), c.key) << c.id;
    EXPECT_EQ(LangHintKey(c.id), std::wstring(c.key) + L"h") << c.id;
  }
}

TEST_F(Catalogue, DefaultIsReturnedAndLearned) {
  EXPECT_EQ(GetLangText(5, L"&Weiter"), L"&Weiter");
  EXPECT_EQ(LangTexts(), StringList{L"0005=&Weiter"});
}

TEST_F(Catalogue, CatalogueTextWinsOverDefault) {
  LangTexts() = {L"0038=Confirm"};
  EXPECT_EQ(GetLangText(38, L"Best\u00e4tigen"), L"Confirm");
  EXPECT_EQ(LangTexts(), StringList{L"0038=Confirm"});
}

TEST_F(Catalogue, FirstDefaultStays) {
  EXPECT_EQ(GetLangText(38, L"Confirm"), L"Confirm");
  EXPECT_EQ(GetLangText(38, L"Best\u00e4tigen"), L"Confirm");
  EXPECT_EQ(LangTexts(), StringList{L"0038=Confirm"});
}

TEST_F(Catalogue, EmptyValueIsLikeMissingAndIsFilledInPlace) {
  LangTexts() = {L"0031=x", L"0032=", L"0033=z"};
  EXPECT_EQ(GetLangText(32, L"Ziel"), L"Ziel");
  EXPECT_EQ(LangTexts(), (StringList{L"0031=x", L"0032=Ziel", L"0033=z"}));
}

TEST_F(Catalogue, EmptyDefaultAndNoTextAddsNothing) {
  EXPECT_EQ(GetLangText(7, L""), L"");
  EXPECT_TRUE(LangTexts().empty());
  LangTexts() = {L"0007="};
  EXPECT_EQ(GetLangText(7, L""), L"");
  EXPECT_EQ(LangTexts(), StringList{L"0007="});
}

TEST_F(Catalogue, NameIsEverythingBeforeTheFirstEquals) {
  LangTexts() = {L"0012 =blank before", L"0012", L"0012=a=b"};
  EXPECT_EQ(GetLangText(12, L"d"), L"a=b");
  LangTexts() = {L"0012 =blank before", L"0012"};
  EXPECT_EQ(GetLangText(12, L"d"), L"d");
  EXPECT_EQ(LangTexts(), (StringList{L"0012 =blank before", L"0012", L"0012=d"}));
}

TEST_F(Catalogue, FirstMatchingLineAnswers) {
  LangTexts() = {L"0010=A", L"0010=B"};
  EXPECT_EQ(GetLangText(10, L"d"), L"A");
}

TEST_F(Catalogue, NamesCompareWithoutCase) {
  LangTexts() = {L"0012H=Hinweis"};
  EXPECT_EQ(GetLangHint(12, L"d"), L"Hinweis");
  // Writing keeps the name as the first matching line spells it.
  LangTexts() = {L"0012H=", L"0012h=second"};
  EXPECT_EQ(GetLangHint(12, L"neu"), L"neu");
  EXPECT_EQ(LangTexts(), (StringList{L"0012H=neu", L"0012h=second"}));
}

TEST_F(Catalogue, HintLookups) {
  EXPECT_EQ(GetLangHint(12, L"Tipp"), L"Tipp");
  EXPECT_EQ(LangTexts(), StringList{L"0012h=Tipp"});
  EXPECT_EQ(GetLangHint(13, L""), L"");
  EXPECT_EQ(LangTexts(), StringList{L"0012h=Tipp"});
  // Text and hint of one id are separate lines.
  EXPECT_EQ(GetLangText(12, L"Text"), L"Text");
  EXPECT_EQ(LangTexts(), (StringList{L"0012h=Tipp", L"0012=Text"}));
}

TEST_F(Catalogue, WideIds) {
  EXPECT_EQ(GetLangText(10000, L"zehntausend"), L"zehntausend");
  EXPECT_EQ(GetLangText(9999, L"neun"), L"neun");
  EXPECT_EQ(LangTexts(), (StringList{L"10000=zehntausend", L"9999=neun"}));
}

TEST_F(Catalogue, LineBreakMarkers) {
  const struct { const wchar_t* raw; std::wstring expanded; } cases[] = {
      {L"eins\\\\zwei", L"eins" + kBreak + L"zwei"},
      {L"a\\\\\\\\b", L"a" + kBreak + kBreak + L"b"},        // four backslashes: two breaks
      {L"a\\\\\\b", L"a" + kBreak + L"\\b"},                 // three: a break, then one backslash
      {L"C:\\Spiele", L"C:\\Spiele"},                        // one stays
      {L"\\\\", kBreak},
      {L"", L""},
      {L"##%s - Setup", L"##%s - Setup"},                   // state markers pass through
  };
  int id = 100;
  for (const auto& c : cases) {
    LangTexts().clear();
    EXPECT_EQ(ExpandLineBreakMarkers(c.raw), c.expanded) << id;
    EXPECT_EQ(GetLangText(id, c.raw), c.expanded) << "default " << id;
    // The catalogue keeps the raw form; a catalogue text is expanded the same way.
    if (*c.raw) EXPECT_EQ(LangTexts(), StringList{LangKey(id) + L"=" + c.raw});
    LangTexts() = {LangKey(id) + L"=" + c.raw};
    EXPECT_EQ(GetLangText(id, L"x"), *c.raw ? c.expanded : L"x") << "catalogue " << id;
    EXPECT_EQ(GetLangHint(id, c.raw), c.expanded) << "hint " << id;
    ++id;
  }
}

TEST(CatalogueValues, ReadAndWriteOnAnyList) {
  StringList lines = {L"=nameless", L"plain", L"Abc=1", L"abc=2"};
  EXPECT_EQ(ReadLangValue(lines, L"ABC"), L"1");
  EXPECT_EQ(ReadLangValue(lines, L"plain"), L"");
  EXPECT_EQ(ReadLangValue(lines, L"missing"), L"");
  WriteLangValue(lines, L"aBC", L"3");
  EXPECT_EQ(lines, (StringList{L"=nameless", L"plain", L"Abc=3", L"abc=2"}));
  WriteLangValue(lines, L"new", L"v=w");
  EXPECT_EQ(lines.back(), L"new=v=w");
  EXPECT_EQ(ReadLangValue(lines, L"NEW"), L"v=w");
  WriteLangValue(lines, L"other", L"");
  EXPECT_EQ(lines.size(), 5u);
}
