#include "statusbar.h"

#include <commctrl.h>

#include "remote.h"

namespace zv::e2e {

namespace {
constexpr int kMaxParts = 256;
}

std::wstring StatusText(const Window& statusBar, int panel) {
  // Low word: length in characters, without the terminating zero.
  size_t length = LOWORD(statusBar.Send(SB_GETTEXTLENGTHW, WPARAM(panel)));
  RemoteBuffer buffer(statusBar.ProcessId(), (length + 1) * sizeof(wchar_t));
  statusBar.Send(SB_GETTEXTW, WPARAM(panel), buffer.Address());
  return buffer.ReadText(length + 1);
}

std::vector<StatusPanel> StatusPanels(const Window& statusBar) {
  RemoteBuffer buffer(statusBar.ProcessId(), sizeof(int) * kMaxParts + sizeof(RECT));
  int count = int(statusBar.Send(SB_GETPARTS, kMaxParts, buffer.Address()));
  std::vector<int> rights(size_t(count > 0 ? count : 0));
  if (!rights.empty()) buffer.Read(rights.data(), rights.size() * sizeof(int));
  std::vector<StatusPanel> panels;
  for (int i = 0; i < count; ++i) {
    StatusPanel panel;
    panel.right = rights[size_t(i)];
    const size_t rectAt = sizeof(int) * kMaxParts;
    statusBar.Send(SB_GETRECT, WPARAM(i), buffer.Address() + LPARAM(rectAt));
    buffer.Read(&panel.rect, sizeof(RECT), rectAt);
    panel.text = StatusText(statusBar, i);
    panels.push_back(std::move(panel));
  }
  return panels;
}

}  // namespace zv::e2e
