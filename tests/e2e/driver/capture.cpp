#include "capture.h"

namespace zv::e2e {

Image CaptureWindow(const Window& window) { return CaptureScreenRect(window.Rect()); }

Image CaptureClient(const Window& window) { return CaptureScreenRect(window.ClientRectOnScreen()); }

Image CaptureSettled(const Window& window, Millis timeout) {
  window.Rect();  // a window that is gone fails here, naming it
  return zv::test::CaptureSettled(window.Handle(), DWORD(timeout.count()));
}

Rgb ControlBackground(const Window& control) { return DominantColor(CaptureClient(control)); }

size_t CountControlPixels(const Window& control, const Rgb& color, int tolerance) {
  return CountPixels(CaptureClient(control), color, tolerance);
}

}  // namespace zv::e2e
