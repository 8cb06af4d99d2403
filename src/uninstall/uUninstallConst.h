// Product settings of the uninstaller, fixed when it is built. The installer and the version
// resource (assets/version/uninstall_version.rc) carry the same values: change them together.
#pragma once

// Fills the "%s" of the uninstaller's texts.
constexpr wchar_t DisplayName[] = L"Zelvora Demo";
// The publisher line in the status bar; the installer writes it as the value "Publisher".
constexpr wchar_t PublisherText[] = L"\u00A9 2026 Kalvex Media";

// The uninstaller's own files in its folder: the script it replays and its language file.
// The replay never deletes, moves or overwrites them, nor the running program file.
constexpr wchar_t ScriptFileName[] = L"uninstall.dat";
constexpr wchar_t LanguageFileName[] = L"uninstall.enu";
