#include "forms_test_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {
std::map<UINT_PTR, std::function<void()>>& Pending() {
  static std::map<UINT_PTR, std::function<void()>> pending;
  return pending;
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  std::function<void()> work = std::move(it->second);
  Pending().erase(it);
  work();
}

class FormsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Application.Initialize(); }
  void TearDown() override { Application.Finalize(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FormsEnvironment);
}  // namespace

void RunSoon(std::function<void()> work, UINT delay) {
  const UINT_PTR id = SetTimer(nullptr, 0, delay, OnTimer);
  Pending()[id] = std::move(work);
}

namespace {
void LookAgain(const std::string& what, std::shared_ptr<bool> stopped, std::function<bool()> ready,
               std::function<void()> work, DWORD deadline) {
  RunSoon([=] {
    if (*stopped) return;
    if (ready()) {
      *stopped = true;
      work();
    } else if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
      *stopped = true;
      ADD_FAILURE() << "gave up waiting for " << what;
    } else {
      LookAgain(what, stopped, ready, work, deadline);
    }
  }, 20);
}
}  // namespace

Watch RunWhen(std::string what, std::function<bool()> ready, std::function<void()> work, DWORD timeout) {
  auto stopped = std::make_shared<bool>(false);
  LookAgain(what, stopped, std::move(ready), std::move(work), GetTickCount() + timeout);
  return Watch(stopped);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeout) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout) return false;
    Application.ProcessMessages();
    Sleep(5);
  }
  return true;
}

void Settle() {
  for (int i = 0; i < 5; ++i) {
    Application.ProcessMessages();
    Sleep(20);
  }
}

COLORREF PixelOf(HWND hwnd, int x, int y) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Settle();
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

ControlArgs At(TWinControl* parent, int left, int top, int width, int height) {
  ControlArgs a;
  a.parent = parent;
  a.left = left;
  a.top = top;
  a.width = width;
  a.height = height;
  return a;
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
         std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
         std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

std::string ColorText(COLORREF c) {
  char text[32];
  std::snprintf(text, sizeof(text), "rgb(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}
