// Helpers of the forms tests: the application set up once, pixels read back from windows, and
// work scheduled to run from inside a message loop (a modal dialog's, for instance).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "application.h"
#include "control.h"

// Runs Work once from the message loop of this thread, about Delay milliseconds from now.
void RunSoon(std::function<void()> work, UINT delay = 10);

// Handles messages until Done is true or Timeout milliseconds have passed; returns Done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeout = 3000);

// Handles the messages that are waiting, repaints everything.
void Settle();

// The colour a control shows at (X, Y) of its client area, read from the screen.
COLORREF PixelOf(HWND hwnd, int x, int y);

// Arguments for a control on Parent at the given place.
ControlArgs At(TWinControl* parent, int left, int top, int width = 0, int height = 0);

// Colours from the screen are compared with some tolerance for dithering and JPEG noise.
bool Near(COLORREF actual, COLORREF expected, int tolerance = 24);
std::string ColorText(COLORREF c);
