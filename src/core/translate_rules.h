// The text rules of the form translation that need no window: the state markers inside a
// catalogue text, and which class of component takes which markers. The forms library applies
// the outcome to real components.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Two-character markers that may stand anywhere in a text.
enum class StateMarker { Disable, Hide, Check, Maximize };  // "##", "#-", "#*", "#+"
constexpr size_t kStateMarkerCount = 4;

// "##", "#-", "#*" or "#+".
const wchar_t* StateMarkerText(StateMarker marker);

struct MarkerScan {
  std::wstring text;                             // the text with the found markers removed
  std::array<bool, kStateMarkerCount> found{};  // indexed by StateMarker
  bool Found(StateMarker m) const { return found[static_cast<size_t>(m)]; }
};

// Looks for each of Markers in turn, in the given order, each in the text left by the ones
// before it, and removes only its first occurrence. Markers not listed are left in the text,
// and so is a second occurrence of a listed one.
MarkerScan ScanStateMarkers(std::wstring text, const std::vector<StateMarker>& markers);

// Component classes the translation knows, in the order they are tested: a component takes the
// first row whose class it is or derives from.
enum class TranslatedClass {
  XiButton, CheckBox, Form, MenuItem, RadioGroup, GroupBox, Label, LabeledEdit, RadioButton,
  SpeedButton, BitBtn, Button, StatusBar, XiProgressBar, StaticText, PopupMenu, ImageList,
};
constexpr size_t kTranslatedClassCount = 17;

enum class TextTarget {
  Caption,      // the caption is the default and receives the text
  None,         // no text is looked up
  DummyLookup,  // the text is looked up with the default "Dummy" and thrown away
};

struct TranslationRule {
  TranslatedClass cls;
  bool hint;  // the hint is looked up first, with the current hint as default
  TextTarget text;
  std::vector<StateMarker> markers;  // looked for in this order
};

// One row per class, in testing order (row i describes TranslatedClass i).
const std::array<TranslationRule, kTranslatedClassCount>& TranslationRules();
const TranslationRule& TranslationRuleFor(TranslatedClass cls);
