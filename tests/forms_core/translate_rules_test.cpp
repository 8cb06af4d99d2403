#include <gtest/gtest.h>

#include "translate_rules.h"

namespace {
using M = StateMarker;

TEST(StateMarkers, ScanTable) {
  const std::vector<M> label = {M::Disable, M::Hide};
  const std::vector<M> radio = {M::Disable, M::Check, M::Hide};
  const std::vector<M> checkBox = {M::Check, M::Hide};
  const std::vector<M> none = {};
  const struct {
    const wchar_t* in;
    const std::vector<M>* markers;
    const wchar_t* out;
    bool disable, hide, check;
  } cases[] = {
      {L"Weiter", &label, L"Weiter", false, false, false},
      {L"##Weiter", &label, L"Weiter", true, false, false},
      {L"Weiter#-", &label, L"Weiter", false, true, false},       // marker at the end
      {L"a#-b#-c", &label, L"ab#-c", false, true, false},         // second one stays
      {L"##a##", &label, L"a##", true, false, false},
      {L"#*Ja", &label, L"#*Ja", false, false, false},            // not a label's marker
      {L"##Ja", &checkBox, L"##Ja", false, false, false},         // check boxes take no "##"
      {L"#*Ja#-", &checkBox, L"Ja", false, true, true},
      {L"#-#*##x", &radio, L"x", true, true, true},
      {L"##Go", &none, L"##Go", false, false, false},             // buttons take none
      // Order matters: "##" goes first, and the "#-" it leaves behind is then found.
      {L"###-", &label, L"", true, true, false},
      {L"#", &label, L"#", false, false, false},
      {L"", &radio, L"", false, false, false},
  };
  for (const auto& c : cases) {
    const MarkerScan s = ScanStateMarkers(c.in, *c.markers);
    EXPECT_EQ(s.text, c.out) << c.in;
    EXPECT_EQ(s.Found(M::Disable), c.disable) << c.in;
    EXPECT_EQ(s.Found(M::Hide), c.hide) << c.in;
    EXPECT_EQ(s.Found(M::Check), c.check) << c.in;
    EXPECT_FALSE(s.Found(M::Maximize)) << c.in;
  }
}

TEST(StateMarkers, MaximizeIsFoundOnlyWhenAsked) {
  EXPECT_TRUE(ScanStateMarkers(L"Setup#+", {M::Disable, M::Maximize}).Found(M::Maximize));
  EXPECT_EQ(ScanStateMarkers(L"Setup#+", {M::Disable, M::Hide}).text, L"Setup#+");
}

TEST(TranslationRules, RowsStandInTestingOrderAndMatchTheirClass) {
  const auto& rules = TranslationRules();
  for (size_t i = 0; i < rules.size(); ++i)
    EXPECT_EQ(static_cast<size_t>(rules[i].cls), i) << "row " << i;
}

TEST(TranslationRules, MarkerSetsOfTheClasses) {
  using C = TranslatedClass;
  const struct {
    C cls;
    std::vector<M> markers;
    TextTarget text;
    bool hint;
  } cases[] = {
      {C::XiButton, {M::Disable, M::Hide}, TextTarget::Caption, true},
      {C::CheckBox, {M::Check, M::Hide}, TextTarget::Caption, true},
      {C::Form, {M::Disable, M::Maximize}, TextTarget::Caption, true},
      {C::RadioButton, {M::Disable, M::Check, M::Hide}, TextTarget::Caption, true},
      {C::Button, {}, TextTarget::Caption, true},
      {C::StatusBar, {}, TextTarget::None, true},
      {C::XiProgressBar, {}, TextTarget::None, true},
      {C::PopupMenu, {}, TextTarget::DummyLookup, false},
      {C::ImageList, {}, TextTarget::DummyLookup, false},
  };
  for (const auto& c : cases) {
    const TranslationRule& r = TranslationRuleFor(c.cls);
    EXPECT_EQ(r.markers, c.markers) << static_cast<int>(c.cls);
    EXPECT_EQ(r.text, c.text) << static_cast<int>(c.cls);
    EXPECT_EQ(r.hint, c.hint) << static_cast<int>(c.cls);
  }
}
}  // namespace
