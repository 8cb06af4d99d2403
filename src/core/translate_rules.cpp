#include "translate_rules.h"

const wchar_t* StateMarkerText(StateMarker marker) {
  switch (marker) {
    case StateMarker::Disable: return L"##";
    case StateMarker::Hide: return L"#-";
    case StateMarker::Check: return L"#*";
    case StateMarker::Maximize: return L"#+";
  }
  return L"";
}

MarkerScan ScanStateMarkers(std::wstring text, const std::vector<StateMarker>& markers) {
  MarkerScan scan;
  for (StateMarker m : markers) {
    const size_t at = text.find(StateMarkerText(m));
    if (at == std::wstring::npos) continue;
    text.erase(at, 2);
    scan.found[static_cast<size_t>(m)] = true;
  }
  scan.text = std::move(text);
  return scan;
}

const std::array<TranslationRule, kTranslatedClassCount>& TranslationRules() {
  using M = StateMarker;
  using C = TranslatedClass;
  using T = TextTarget;
  static const std::array<TranslationRule, kTranslatedClassCount> rules = {{
      {C::XiButton, true, T::Caption, {M::Disable, M::Hide}},
      {C::CheckBox, true, T::Caption, {M::Check, M::Hide}},
      {C::Form, true, T::Caption, {M::Disable, M::Maximize}},
      {C::MenuItem, true, T::Caption, {}},
      {C::RadioGroup, true, T::Caption, {}},
      {C::GroupBox, true, T::Caption, {}},
      {C::Label, true, T::Caption, {M::Disable, M::Hide}},
      {C::LabeledEdit, true, T::Caption, {M::Disable, M::Hide}},
      {C::RadioButton, true, T::Caption, {M::Disable, M::Check, M::Hide}},
      {C::SpeedButton, true, T::Caption, {}},
      {C::BitBtn, true, T::Caption, {}},
      {C::Button, true, T::Caption, {}},
      {C::StatusBar, true, T::None, {}},
      {C::XiProgressBar, true, T::None, {}},
      {C::StaticText, true, T::Caption, {M::Disable, M::Hide}},
      {C::PopupMenu, false, T::DummyLookup, {}},
      {C::ImageList, false, T::DummyLookup, {}},
  }};
  return rules;
}

const TranslationRule& TranslationRuleFor(TranslatedClass cls) {
  return TranslationRules()[static_cast<size_t>(cls)];
}
