// Helpers of the forms tests: the application set up once, pixels read back from windows, and
// work scheduled to run from inside a message loop (a modal dialog's, for instance).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "application.h"
#include "control.h"

// Runs Work once from the message loop of this thread, about Delay milliseconds from now.
void RunSoon(std::function<void()> work, UINT delay = 10);

// Runs Work once from the message loop as soon as Ready holds, looking again every 20 ms. It never
// handles messages itself, so it cannot run nested inside another callback that waits for the
// window Ready looks for (a dialog shown only after that callback returned would go unanswered).
// After Timeout milliseconds it stops looking and fails the test naming What; it stops as well
// when the returned watch is dropped.
class Watch {
 public:
  explicit Watch(std::shared_ptr<bool> stopped) : stopped_(std::move(stopped)) {}
  Watch(Watch&&) = default;
  ~Watch() {
    if (stopped_) *stopped_ = true;
  }

 private:
  std::shared_ptr<bool> stopped_;
};
[[nodiscard]] Watch RunWhen(std::string what, std::function<bool()> ready, std::function<void()> work,
                            DWORD timeout = 15000);

// Handles messages until Done is true or Timeout milliseconds have passed; returns Done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeout = 15000);

// Handles the messages that are waiting, repaints everything.
void Settle();

// The colour a control shows at (X, Y) of its client area, read from the screen.
COLORREF PixelOf(HWND hwnd, int x, int y);

// Arguments for a control on Parent at the given place.
ControlArgs At(TWinControl* parent, int left, int top, int width = 0, int height = 0);

// Colours from the screen are compared with some tolerance for dithering and JPEG noise.
bool Near(COLORREF actual, COLORREF expected, int tolerance = 24);
std::string ColorText(COLORREF c);
