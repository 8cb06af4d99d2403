// What the screen shows of a window the driver works: its pixels (the windows of other processes
// are there as a user sees them) and the colours of its controls. The pictures themselves and the
// PNG files are the support library's (screenshots.h).
#pragma once
#include "screenshots.h"
#include "window.h"

namespace zv::e2e {

Image CaptureWindow(const Window& window);  // its whole window rect
Image CaptureClient(const Window& window);  // its client area only
// Captures the window until two captures 100 ms apart agree and show more than one colour, so
// that a page is fully painted; returns the last capture even when it did not settle in time.
Image CaptureSettled(const Window& window, Millis timeout = Millis(3000));

// Colour of a control's client area and count of a colour in it, from a fresh capture.
Rgb ControlBackground(const Window& control);
size_t CountControlPixels(const Window& control, const Rgb& color, int tolerance = 0);

}  // namespace zv::e2e
