// The product's start-menu entries and its desktop shortcut.
#pragma once
#include <string>

#include "uscript.h"

// The shortcut file names, from the text catalogue with the display name filled in. Set by
// InitShortcutNames once the language texts are loaded.
extern std::wstring StartLinkName;      // 981 "%s starten.lnk"
extern std::wstring UninstallLinkName;  // 982 "%s entfernen.lnk"
extern std::wstring WebLinkName;        // 983 "%s Webseite besuchen.url"
extern std::wstring BuyLinkName;        // 984 "%s kaufen.url"
extern std::wstring ManualLinkName;     // 986 "PDF Handbuch ansehen.lnk"

void InitShortcutNames();

// What the user chose on the settings page.
struct ShortcutChoices {
  std::wstring startMenuFolder;  // with its trailing backslash; empty: no start-menu entries
  bool desktop = false;
};

// Creates, in this order, the start-menu folder when missing (logged), the links to the game and
// to the uninstaller, the internet shortcuts to the web site and the retail page, the link to
// the manual when Destination holds it, and the desktop link when chosen; appends "Delete;" and
// the path of each file before it is made. Returns true. Throws AppError when the shell-link
// object or an internet shortcut cannot be made, or before a shortcut whose path the script
// cannot record.
// Needs COM on this thread.
bool CreateProductShortcuts(const std::wstring& destination, UninstallScript& script,
                            const ShortcutChoices& choices);
