// Status bar panels of another process (msctls_statusbar32). Its texts and part edges come back
// through pointers, so they are read through a buffer inside that process.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "window.h"

namespace zv::e2e {

struct StatusPanel {
  std::wstring text;
  RECT rect{};   // in the status bar's client coordinates (SB_GETRECT)
  int right = 0; // the part's right edge as set (SB_GETPARTS); -1: to the end of the bar
  int Width() const { return rect.right - rect.left; }
};

std::vector<StatusPanel> StatusPanels(const Window& statusBar);
std::wstring StatusText(const Window& statusBar, int panel);

}  // namespace zv::e2e
