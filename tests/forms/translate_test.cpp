#include <gtest/gtest.h>

#include <memory>

#include "comctrls.h"
#include "errors.h"
#include "extctrls.h"
#include "form.h"
#include "forms_test_util.h"
#include "imagelist.h"
#include "language.h"
#include "menus.h"
#include "stdctrls.h"
#include "translate.h"

namespace {
class Translation : public ::testing::Test {
 protected:
  void SetUp() override {
    LangTexts().clear();
    FormArgs f;
    f.name = L"fmTranslation";
    f.caption = L"Design";
    f.clientWidth = 400;
    f.clientHeight = 300;
    f.borderIcons = biSystemMenu | biMinimize | biMaximize;
    form = std::make_unique<TForm>(f);
  }
  void TearDown() override { LangTexts().clear(); }

  ControlArgs Tagged(int tag, const std::wstring& caption, TWinControl* parent = nullptr) {
    ControlArgs a = At(parent ? parent : form.get(), 8, next += 24, 200, 20);
    a.tag = tag;
    a.caption = caption;
    return a;
  }
  bool Has(const std::wstring& line) const {
    const StringList& t = LangTexts();
    return std::find(t.begin(), t.end(), line) != t.end();
  }

  std::unique_ptr<TForm> form;
  int next = 0;
};

enum class Kind { Button, BitBtn, XiButton, SpeedButton, Label, StaticText, CheckBox, RadioButton, GroupBox };

TControl* Make(Kind kind, const ControlArgs& a, const CheckArgs& check) {
  switch (kind) {
    case Kind::Button: return new TButton(a);
    case Kind::BitBtn: return new TBitBtn(a);
    case Kind::XiButton: return new TXiButton(a);
    case Kind::SpeedButton: return new TSpeedButton(a);
    case Kind::Label: return new TLabel(a);
    case Kind::StaticText: return new TStaticText(a);
    case Kind::CheckBox: return new TCheckBox(a, check);
    case Kind::RadioButton: return new TRadioButton(a, check);
    case Kind::GroupBox: return new TGroupBox(a);
  }
  return nullptr;
}

bool CheckedOf(TControl* c) {
  if (auto* b = dynamic_cast<TCheckBox*>(c)) return b->Checked();
  if (auto* r = dynamic_cast<TRadioButton*>(c)) return r->Checked();
  return false;
}

TEST_F(Translation, MarkersByClass) {
  const struct {
    Kind kind;
    const wchar_t* catalogue;  // text of id 50
    bool designVisible, designChecked;
    const wchar_t* caption;
    bool enabled, visible, checked;
  } cases[] = {
      {Kind::Button, L"##Weiter", true, false, L"##Weiter", true, true, false},
      {Kind::BitBtn, L"##Weiter#-", true, false, L"##Weiter#-", true, true, false},
      {Kind::SpeedButton, L"##Weiter", true, false, L"##Weiter", true, true, false},
      {Kind::XiButton, L"##Weiter", true, false, L"Weiter", false, true, false},
      {Kind::XiButton, L"Weiter#-", true, false, L"Weiter", true, false, false},
      {Kind::Label, L"Hallo", false, false, L"Hallo", true, true, false},         // hidden becomes visible
      {Kind::Label, L"Hallo#-", true, false, L"Hallo", true, false, false},       // marker at the end
      {Kind::Label, L"#-Hallo#-", true, false, L"Hallo#-", true, false, false},   // twice: one stays
      {Kind::Label, L"##Hallo#*", true, false, L"Hallo#*", false, true, false},
      {Kind::StaticText, L"##Text", true, false, L"Text", false, true, false},
      {Kind::CheckBox, L"Symbol", true, true, L"Symbol", true, true, true},        // stays checked
      {Kind::CheckBox, L"#*Symbol", true, false, L"Symbol", true, true, true},
      {Kind::CheckBox, L"##Symbol", true, false, L"##Symbol", true, true, false},  // takes no "##"
      {Kind::CheckBox, L"Symbol#-", true, false, L"Symbol", true, false, false},
      {Kind::RadioButton, L"##Ja#*", true, false, L"Ja", false, true, true},
      {Kind::GroupBox, L"##Seite#-", true, false, L"##Seite#-", true, true, false},
  };
  for (const auto& c : cases) {
    LangTexts() = {std::wstring(L"0050=") + c.catalogue};
    ControlArgs a = Tagged(50, L"Entwurf");
    a.visible = c.designVisible;
    TControl* control = Make(c.kind, a, {.checked = c.designChecked});
    TranslateComponent(form.get());
    EXPECT_EQ(control->Caption(), c.caption) << c.catalogue;
    EXPECT_EQ(control->Enabled(), c.enabled) << c.catalogue;
    EXPECT_EQ(control->Visible(), c.visible) << c.catalogue;
    EXPECT_EQ(CheckedOf(control), c.checked) << c.catalogue;
    delete control;
  }
}

TEST_F(Translation, TheClassTableDecidesByItsFirstMatchingRow) {
  const auto named = [this](const wchar_t* name) {
    ControlArgs a = Tagged(0, L"");
    a.name = name;
    return a;
  };
  auto* box = new TGroupBox(named(L"box"));
  auto* radioGroup = new TRadioGroup(named(L"radioGroup"));
  auto* bit = new TBitBtn(named(L"bit"));
  auto* edit = new TLabeledEdit(named(L"edit"), {.labelCaption = L"Quelle"});
  auto* memo = new TMemo(named(L"memo"));
  auto* item = new TMenuItem(form.get(), L"Item");
  const struct {
    const TComponent* component;
    std::optional<TranslatedClass> cls;
  } cases[] = {
      {form.get(), TranslatedClass::Form},
      {box, TranslatedClass::GroupBox},
      {radioGroup, TranslatedClass::RadioGroup},
      {bit, TranslatedClass::BitBtn},
      {edit, TranslatedClass::LabeledEdit},
      {edit->EditLabel(), std::nullopt},  // a bound label is no TLabel
      {memo, std::nullopt},
      {item, TranslatedClass::MenuItem},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TranslationClassOf(c.component), c.cls) << WideToUtf8(c.component->Name());
}

TEST_F(Translation, FormIsTranslatedUnderKey0000AndMaximisedByItsMarker) {
  form->Show();
  TranslateComponent(form.get());
  EXPECT_EQ(form->Caption(), L"Design");
  EXPECT_TRUE(Has(L"0000=Design"));

  LangTexts() = {L"0000=Zelvora#+ Setup"};
  TranslateComponent(form.get());
  EXPECT_EQ(form->Caption(), L"Zelvora Setup");
  EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
  EXPECT_TRUE(IsZoomed(form->Handle()));

  LangTexts() = {L"0000=##Zelvora"};
  TranslateComponent(form.get());
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal) << "no marker sets a maximised window back";
  EXPECT_FALSE(IsZoomed(form->Handle()));
  EXPECT_FALSE(IsWindowEnabled(form->Handle()));
  form->SetEnabled(true);
  form->Hide();
}

TEST_F(Translation, UntaggedComponentsAndUntranslatedClassesStayAsTheyAre) {
  LangTexts() = {L"0000=Form", L"0301=Katalog", L"0302=Katalog", L"0703=Katalog", L"0201=Katalog"};
  auto* untagged = new TButton(Tagged(0, L"&Weiter"));
  auto* memo = new TMemo(Tagged(301, L"Readme"));
  auto* edit = new TEdit(Tagged(302, L"Text"));
  auto* rich = new TRichEdit(Tagged(201, L""));
  rich->LoadFromBytes("Lizenz");
  ControlArgs p = Tagged(703, L"");
  p.visible = false;
  auto* progress = new TProgressBar(p);
  TranslateComponent(form.get());
  EXPECT_EQ(untagged->Caption(), L"&Weiter");
  EXPECT_EQ(memo->Text(), L"Readme");
  EXPECT_EQ(edit->Text(), L"Text");
  EXPECT_EQ(rich->PlainText().substr(0, 6), L"Lizenz");
  EXPECT_FALSE(progress->Visible());
  EXPECT_EQ(LangTexts().size(), 5u) << "nothing looked up for them";
}

TEST_F(Translation, EmptyDesignCaptionWithoutCatalogueTextStaysEmpty) {
  auto* browse = new TButton(Tagged(606, L""));
  TranslateComponent(form.get());
  EXPECT_EQ(browse->Caption(), L"");
  for (const auto& line : LangTexts()) EXPECT_NE(line.substr(0, 4), L"0606") << "an empty default is not stored";
}

TEST_F(Translation, PopupMenusAndImageListsOnlyMakeTheirIdKnown) {
  auto* menu = new TPopupMenu(form.get(), L"PopupMenu1");
  menu->SetTag(120);
  auto* images = new TImageList(form.get(), L"ImageList1");
  images->SetTag(121);
  LangTexts() = {L"0121=Bilder"};
  TranslateComponent(form.get());
  EXPECT_TRUE(Has(L"0120=Dummy"));
  EXPECT_TRUE(Has(L"0121=Bilder"));
  EXPECT_FALSE(Has(L"0120h=Dummy"));
}

TEST_F(Translation, LabeledEditTakesItsTextOnTheLabelAndItsStateOnTheEdit) {
  ControlArgs a = Tagged(6011, L"");
  a.top = 60;
  auto* edit = new TLabeledEdit(a, {.labelCaption = L"Quell-Verzeichnis"});
  edit->SetText(L"C:\\Setup\\");
  LangTexts() = {L"6011=Source folder##", L"6011h=Where the data archive lies"};
  TranslateComponent(form.get());
  EXPECT_EQ(edit->EditLabel()->Caption(), L"Source folder");
  EXPECT_EQ(edit->Text(), L"C:\\Setup\\");
  EXPECT_FALSE(edit->Enabled());
  EXPECT_FALSE(IsWindowEnabled(edit->EditLabel()->Handle()));
  EXPECT_EQ(edit->Hint(), L"Where the data archive lies");
}

TEST_F(Translation, HintsLineBreaksAndStoredDefaults) {
  ControlArgs a = Tagged(2, L"&Weiter");
  a.hint = L"Design-Hinweis";
  auto* next = new TButton(a);
  auto* label = new TLabel(Tagged(101, L"Eins\\\\Zwei"));
  auto* item = new TMenuItem(form.get(), L"Item");
  item->SetTag(7);
  item->Caption = L"&Datei";
  LangTexts() = {L"0002h=Zur n\u00e4chsten Seite"};
  TranslateComponent(form.get());
  EXPECT_EQ(next->Hint(), L"Zur n\u00e4chsten Seite");
  EXPECT_EQ(next->Caption(), L"&Weiter");
  EXPECT_TRUE(Has(L"0002=&Weiter"));
  EXPECT_EQ(label->Caption(), std::wstring(L"Eins\n\rZwei"));
  EXPECT_TRUE(Has(L"0007=&Datei"));
  EXPECT_EQ(item->Caption, L"&Datei");
}

TEST_F(Translation, RadioButtonCheckedByItsMarkerUnchecksItsSiblings) {
  ControlArgs yes = Tagged(202, L"Lizenzvertrag zustimmen");
  ControlArgs no = Tagged(203, L"Lizenzvertrag ablehnen");
  auto* accept = new TRadioButton(yes);
  auto* decline = new TRadioButton(no, {.checked = true});
  int clicks = 0;
  accept->OnClick = [&](TComponent*) { ++clicks; };
  LangTexts() = {L"0202=#*I accept"};
  TranslateComponent(form.get());
  EXPECT_TRUE(accept->Checked());
  EXPECT_FALSE(decline->Checked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(accept->Caption(), L"I accept");
}

TEST_F(Translation, OnlyFormsCanBeTranslatedAndNullEntriesAreSkipped) {
  auto* button = new TButton(Tagged(2, L"&Weiter"));
  TranslateComponent(nullptr);
  try {
    TranslateComponent(button);
    FAIL() << "a button is no form";
  } catch (const AppError& e) {
    EXPECT_EQ(e.message(), L"Invalid class typecast");
  }
  LangTexts() = {L"0002=&Next"};
  WorkForms = {nullptr, form.get()};
  TranslateAllForms();
  WorkForms.clear();
  EXPECT_EQ(button->Caption(), L"&Next");
}
}  // namespace
