// What the screen shows: pixels captured from the screen (the windows of other processes are
// there as a user sees them), the colours in them, and PNG files through WIC.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zv::test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  static Rgb FromColorRef(COLORREF c) { return {GetRValue(c), GetGValue(c), GetBValue(c)}; }
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
  // Each channel within `tolerance` of the other's.
  bool Near(const Rgb& o, int tolerance) const;
};
std::string ToString(const Rgb& c);  // "#RRGGBB"

struct Image {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top to bottom
  Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  bool Empty() const { return pixels.empty(); }
  bool operator==(const Image& o) const;
};

Image CaptureScreen();
Image CaptureScreenRect(const RECT& screenRect);  // clipped to the screen
Image CaptureWindow(HWND window);                 // its whole window rect, frame included
// Asks the window to paint now, then captures it until two captures 100 ms apart agree and show
// more than one colour, so that a page is fully painted; returns the last capture even when it
// did not settle within Timeout milliseconds.
Image CaptureSettled(HWND window, DWORD timeout = 3000);

// The colour of most pixels in the image: the background of a control.
Rgb DominantColor(const Image& image);
// Pixels near `color` (each channel within `tolerance`).
size_t CountPixels(const Image& image, const Rgb& color, int tolerance = 0);
size_t DistinctColors(const Image& image);

// PNG files through WIC; both throw SupportError. SavePng creates the folder.
void SavePng(const Image& image, const std::wstring& path);
Image LoadPng(const std::wstring& path);

}  // namespace zv::test
