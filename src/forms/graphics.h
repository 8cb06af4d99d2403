// Colours, fonts and the drawing scopes the forms use; the owners of GDI, icon, module and COM
// handles come from the tree's one header for them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "winhandles.h"

// A colour as the forms store it: 0x00BBGGRR, or a system colour (the high bit set, the low byte
// a COLOR_ index) that follows the user's scheme.
using TColor = int32_t;
constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000u);
constexpr TColor clBtnFace = kSystemColorFlag | COLOR_BTNFACE;
constexpr TColor clWindow = kSystemColorFlag | COLOR_WINDOW;
constexpr TColor clWindowText = kSystemColorFlag | COLOR_WINDOWTEXT;
constexpr TColor clBtnShadow = kSystemColorFlag | COLOR_BTNSHADOW;
constexpr TColor clBtnHighlight = kSystemColorFlag | COLOR_BTNHIGHLIGHT;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clNavy = 0x800000;

// The RGB value of a colour; system colours are looked up now.
COLORREF ColorToRGB(TColor color);

// A font as a control asks for it. An empty name or a zero height takes the parent's.
struct FontSpec {
  std::wstring name{};
  int height = 0;  // as in LOGFONT: negative means character height in pixels
  bool bold = false;
  TColor color = clWindowText;
};

// Shared fonts: one HFONT per distinct name, height and weight, kept until the process ends,
// so that controls can hand them to their windows without owning them.
HFONT GetSharedFont(const FontSpec& wanted);

// A memory DC with one object selected into it; both are put back on destruction.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatibleWith);
  ~MemoryDC();
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }
  void Select(HGDIOBJ object);

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// A window DC released on destruction.
class WindowDC {
 public:
  explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
  ~WindowDC() { if (dc_) ReleaseDC(hwnd_, dc_); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
};

// Keeps one object selected into a DC for a scope.
class SelectInDC {
 public:
  SelectInDC(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~SelectInDC() { SelectObject(dc_, previous_); }
  SelectInDC(const SelectInDC&) = delete;
  SelectInDC& operator=(const SelectInDC&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};
