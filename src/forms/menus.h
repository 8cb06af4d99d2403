// Menu components. The programs place none on their forms; they exist so that the form
// translation can apply its rows to them.
#pragma once
#include <string>

#include "component.h"

class TMenuItem : public TComponent {
 public:
  using TComponent::TComponent;
  std::wstring Caption;
  std::wstring Hint;
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;
};
