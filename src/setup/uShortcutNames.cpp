#include "uShortcutNames.h"

#include "language.h"
#include "textutil.h"
#include "uSetupConst.h"

std::wstring StartLinkName;
std::wstring UninstallLinkName;
std::wstring WebLinkName;
std::wstring BuyLinkName;
std::wstring ManualLinkName;

void InitShortcutNames() {
  const struct {
    std::wstring* name;
    int id;
    const wchar_t* text;
  } names[] = {
      {&StartLinkName, 981, L"%s starten.lnk"},
      {&UninstallLinkName, 982, L"%s entfernen.lnk"},
      {&WebLinkName, 983, L"%s Webseite besuchen.url"},
      {&BuyLinkName, 984, L"%s kaufen.url"},
      {&ManualLinkName, 986, L"PDF Handbuch ansehen.lnk"},
  };
  for (const auto& n : names) *n.name = FormatText(GetLangText(n.id, n.text), {DisplayName});
}
