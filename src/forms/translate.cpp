#include "translate.h"

#include <iterator>

#include "application.h"
#include "comctrls.h"
#include "errors.h"
#include "extctrls.h"
#include "form.h"
#include "imagelist.h"
#include "language.h"
#include "menus.h"
#include "stdctrls.h"

TWorkForms WorkForms;

namespace {
template <class T>
bool Is(const TComponent* c) {
  return dynamic_cast<const T*>(c) != nullptr;
}

struct ClassTest {
  TranslatedClass cls;
  bool (*is)(const TComponent*);
};

// Tested from the top: a TBitBtn is also a TButton, so its own row must come first.
constexpr ClassTest kClassTests[] = {
    {TranslatedClass::XiButton, Is<TXiButton>},
    {TranslatedClass::CheckBox, Is<TCheckBox>},
    {TranslatedClass::Form, Is<TForm>},
    {TranslatedClass::MenuItem, Is<TMenuItem>},
    {TranslatedClass::RadioGroup, Is<TRadioGroup>},
    {TranslatedClass::GroupBox, Is<TGroupBox>},
    {TranslatedClass::Label, Is<TLabel>},
    {TranslatedClass::LabeledEdit, Is<TLabeledEdit>},
    {TranslatedClass::RadioButton, Is<TRadioButton>},
    {TranslatedClass::SpeedButton, Is<TSpeedButton>},
    {TranslatedClass::BitBtn, Is<TBitBtn>},
    {TranslatedClass::Button, Is<TButton>},
    {TranslatedClass::StatusBar, Is<TStatusBar>},
    {TranslatedClass::XiProgressBar, Is<TXiProgressBar>},
    {TranslatedClass::StaticText, Is<TStaticText>},
    {TranslatedClass::PopupMenu, Is<TPopupMenu>},
    {TranslatedClass::ImageList, Is<TImageList>},
};
static_assert(std::size(kClassTests) == kTranslatedClassCount, "one class test per translation row");

constexpr bool ClassTestsFollowRowOrder() {
  for (size_t i = 0; i < std::size(kClassTests); ++i)
    if (static_cast<size_t>(kClassTests[i].cls) != i) return false;
  return true;
}
static_assert(ClassTestsFollowRowOrder(), "class tests in the order of the translation rows");

// The properties a row reads and writes, wherever the component keeps them.
std::wstring HintOf(TComponent* c) {
  if (auto* m = dynamic_cast<TMenuItem*>(c)) return m->Hint;
  if (auto* k = dynamic_cast<TControl*>(c)) return k->Hint();
  return std::wstring();
}

void SetHintOf(TComponent* c, const std::wstring& hint) {
  if (auto* m = dynamic_cast<TMenuItem*>(c)) m->Hint = hint;
  else if (auto* k = dynamic_cast<TControl*>(c)) k->SetHint(hint);
}

// The control whose caption carries the text: a labelled edit's label, else the component.
TControl* TextTargetOf(TComponent* c) {
  if (auto* e = dynamic_cast<TLabeledEdit*>(c)) return e->EditLabel();
  return dynamic_cast<TControl*>(c);
}

std::wstring CaptionOf(TComponent* c) {
  if (auto* m = dynamic_cast<TMenuItem*>(c)) return m->Caption;
  if (TControl* t = TextTargetOf(c)) return t->Caption();
  return std::wstring();
}

void SetCaptionOf(TComponent* c, const std::wstring& text) {
  if (auto* m = dynamic_cast<TMenuItem*>(c)) m->Caption = text;
  else if (TControl* t = TextTargetOf(c)) t->SetCaption(text);
}

void ApplyMarker(TComponent* c, StateMarker marker, bool found) {
  auto* control = dynamic_cast<TControl*>(c);
  switch (marker) {
    case StateMarker::Disable:
      if (control) control->SetEnabled(!found);
      break;
    case StateMarker::Hide:
      if (control) control->SetVisible(!found);
      break;
    case StateMarker::Check:
      if (!found) break;
      if (auto* box = dynamic_cast<TCheckBox*>(c)) box->SetChecked(true);
      if (auto* radio = dynamic_cast<TRadioButton*>(c)) radio->SetChecked(true);
      break;
    case StateMarker::Maximize:
      if (auto* form = dynamic_cast<TForm*>(c))
        form->SetWindowState(found ? TWindowState::wsMaximized : TWindowState::wsNormal);
      break;
  }
}
}  // namespace

std::optional<TranslatedClass> TranslationClassOf(const TComponent* component) {
  for (const ClassTest& t : kClassTests)
    if (t.is(component)) return t.cls;
  return std::nullopt;
}

void ApplyLangText(TComponent* component, int id) {
  if (!component) return;
  const std::optional<TranslatedClass> cls = TranslationClassOf(component);
  if (!cls) return;
  const TranslationRule& rule = TranslationRuleFor(*cls);
  if (rule.hint) SetHintOf(component, GetLangHint(id, HintOf(component)));
  if (rule.text == TextTarget::DummyLookup) {
    GetLangText(id, L"Dummy");  // only makes the id known to the catalogue
    return;
  }
  if (rule.text == TextTarget::None) return;
  const MarkerScan scan = ScanStateMarkers(GetLangText(id, CaptionOf(component)), rule.markers);
  for (StateMarker m : rule.markers) ApplyMarker(component, m, scan.Found(m));
  SetCaptionOf(component, scan.text);
}

void TranslateComponent(TComponent* form) {
  if (!form) return;
  auto* f = dynamic_cast<TForm*>(form);
  if (!f) throw AppError(L"Invalid class typecast");
  ApplyLangText(f, f->Tag());
  for (int i = 0; i < f->ComponentCount(); ++i) {
    TComponent* c = f->Components(i);
    if (c->Tag() != 0) ApplyLangText(c, c->Tag());
  }
}

void TranslateAllForms() {
  for (TForm* form : WorkForms) {
    if (!form) continue;
    TranslateComponent(form);
    Application.ProcessMessages();
  }
}
