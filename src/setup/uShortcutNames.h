// The file names of the product's shortcuts, taken from the catalogue once at start-up.
#pragma once
#include <string>

extern std::wstring StartLinkName;      // 981 "%s starten.lnk"
extern std::wstring UninstallLinkName;  // 982 "%s entfernen.lnk"
extern std::wstring WebLinkName;        // 983 "%s Webseite besuchen.url"
extern std::wstring BuyLinkName;        // 984 "%s kaufen.url"
extern std::wstring ManualLinkName;     // 986 "PDF Handbuch ansehen.lnk"

// Fills the five names, in the order of their ids, each its text formatted with the display name.
void InitShortcutNames();
