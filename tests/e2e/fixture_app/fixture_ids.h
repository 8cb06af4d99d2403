// Control IDs and texts of the fixture program, shared with the tests that drive it.
#pragma once

namespace fixture {

inline constexpr wchar_t kMainClass[] = L"ZvFixtureMain";
inline constexpr wchar_t kMainCaption[] = L"Driver Fixture";
inline constexpr wchar_t kDialogClass[] = L"ZvFixtureDialog";
inline constexpr wchar_t kDialogCaption[] = L"Confirm";
inline constexpr wchar_t kDialogText[] = L"Really go on?\nSecond line";
inline constexpr wchar_t kMessageCaption[] = L"Fixture Box";
inline constexpr wchar_t kMessageText[] = L"Fixture message text";
inline constexpr wchar_t kBrowseTitle[] = L"Pick a folder:";
inline constexpr wchar_t kRichText[] = L"Rich bold line";
inline constexpr wchar_t kPublisher[] = L"\u00a9 2026 Fixture";
inline constexpr int kStatusPanel0Right = 240;
inline constexpr int kProgressStart = 40;
inline constexpr int kProgressStep = 10;

// Colours of the free-space edit and of the blue label.
inline constexpr unsigned long kGreen = 0x0000FF00;  // COLORREF: 0x00BBGGRR
inline constexpr unsigned long kRed = 0x000000FF;
inline constexpr unsigned long kBlue = 0x00FF0000;

enum Id : int {
  kDialogButton = 101,  // opens the own modal dialog
  kMessageButton,       // opens MessageBoxW
  kBrowseButton,        // opens SHBrowseForFolderW
  kPathEdit,            // the chosen folder, or "(cancelled)"
  kOptionCheck,         // auto check box, checked at start
  kChoiceA,             // auto radio buttons, neither checked at start
  kChoiceB,
  kProgress,            // 0..100, kProgressStart at start
  kStepButton,          // progress += kProgressStep
  kFreeEdit,            // read-only edit, green background; red after kLowButton
  kLowButton,           // toggles the free-space colour
  kBlueLabel,           // blue text
  kPlainLabel,          // default text colour
  kRichEdit,            // RICHEDIT50W with RTF contents
  kDisabledButton,
  kHiddenButton,
  kEnvEdit,             // value of ZV_FIXTURE_VALUE
  kProgramFilesEdit,    // value of ProgramFiles
  kCwdEdit,             // the current folder at start
  kArgsEdit,            // the command-line arguments joined by "|"
  kResultLabel,         // what the last action did: "dialog=6", "message=2", "option=0", ...
  kStatusBar,
};

}  // namespace fixture
