#include "extctrls.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "stdctrls.h"

// ---- image

TImage::TImage(const ControlArgs& args, const ImageArgs& image)
    : TControl(OwnerFor(args.parent), args.parent, args), stretch_(image.stretch) {
  RegisterOwnClass(L"ZvImage", false, CS_HREDRAW | CS_VREDRAW);
  CreateOwn(L"ZvImage", CommonStyle(false), 0);
  MakeBackdrop();  // the banner's step title lies on top of it
}

void TImage::SetPicture(DecodedPicture picture) {
  picture_ = std::move(picture);
  icon_ = nullptr;
  Invalidate();
}

bool TImage::LoadFromBytes(const std::string& bytes) {
  DecodedPicture decoded;
  if (!DecodePicture(bytes.data(), bytes.size(), decoded)) return false;
  SetPicture(std::move(decoded));
  return true;
}

bool TImage::LoadFromResource(const wchar_t* name) {
  std::string bytes;
  return LoadResourceBytes(name, bytes) && LoadFromBytes(bytes);
}

void TImage::SetIcon(HICON icon) {
  picture_ = DecodedPicture();
  icon_ = icon;
  Invalidate();
}

void TImage::Paint(HDC dc) {
  RECT r;
  GetClientRect(hwnd_, &r);
  FillRect(dc, &r, BackgroundBrush());
  if (icon_) {
    DrawIconEx(dc, 0, 0, icon_, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
    return;
  }
  if (!picture_.bitmap) return;
  MemoryDC source(dc);
  source.Select(picture_.bitmap.get());
  if (stretch_) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, 0, 0, r.right, r.bottom, source.get(), 0, 0, picture_.width, picture_.height, SRCCOPY);
  } else {
    BitBlt(dc, 0, 0, picture_.width, picture_.height, source.get(), 0, 0, SRCCOPY);
  }
}

LRESULT TImage::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    default:
      return TControl::WndProc(msg, wp, lp);
  }
}

// ---- panels

TCustomPanel::TCustomPanel(const ControlArgs& args, const wchar_t* windowClass)
    : TWinControl(OwnerFor(args.parent), args.parent, args) {
  RegisterOwnClass(windowClass, false, CS_HREDRAW | CS_VREDRAW);
  CreateOwn(windowClass, CommonStyle(false) | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
  MakeBackdrop();  // the buttons of the bar lie on top of it
  RememberClientSize();
}

void TCustomPanel::PaintBackground(HDC dc, const RECT& r) { FillRect(dc, &r, BackgroundBrush()); }

LRESULT TCustomPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      RECT r;
      GetClientRect(hwnd_, &r);
      PaintBackground(dc, r);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT r;
      GetClientRect(hwnd_, &r);
      PaintBackground(reinterpret_cast<HDC>(wp), r);
      return 0;
    }
    default:
      return TWinControl::WndProc(msg, wp, lp);
  }
}

TPanel::TPanel(const ControlArgs& args, const PanelArgs& panel)
    : TCustomPanel(args, L"ZvPanel"), bevelOuter_(panel.bevelOuter) {}

void TPanel::PaintBackground(HDC dc, const RECT& r) {
  TCustomPanel::PaintBackground(dc, r);
  RECT edge = r;
  if (bevelOuter_ == TBevelCut::bvRaised) DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT);
  if (bevelOuter_ == TBevelCut::bvLowered) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
}

TXiPanel::TXiPanel(const ControlArgs& args, const XiPanelArgs& panel)
    : TCustomPanel(args, L"ZvXiPanel"),
      colors_(panel.colors),
      direction_(panel.direction),
      bevelOuter_(panel.bevelOuter) {}

void TXiPanel::PaintBackground(HDC dc, const RECT& r) {
  const COLORREF from = ColorToRGB(colors_.colorFace);
  const COLORREF to = ColorToRGB(colors_.colorGrad);
  const bool vertical = direction_ == TXiFillDirection::fdVertical;
  const int steps = std::max<int>(1, vertical ? r.bottom - r.top : r.right - r.left);
  for (int i = 0; i < steps; ++i) {
    // An eased blend keeps the top light for longer, so the buttons stand on a calm ground.
    const double t = steps > 1 ? static_cast<double>(i) / (steps - 1) : 0.0;
    const double k = t * t * (3.0 - 2.0 * t);
    auto mix = [k](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * k)); };
    UniqueBrush brush(CreateSolidBrush(RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                                           mix(GetBValue(from), GetBValue(to)))));
    RECT line = vertical ? RECT{r.left, r.top + i, r.right, r.top + i + 1}
                         : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
    FillRect(dc, &line, brush.get());
  }
  if (bevelOuter_ == TBevelCut::bvNone) return;
  const bool raised = bevelOuter_ == TBevelCut::bvRaised;
  UniqueBrush light(CreateSolidBrush(ColorToRGB(raised ? colors_.colorLight : colors_.colorDark)));
  UniqueBrush dark(CreateSolidBrush(ColorToRGB(raised ? colors_.colorDark : colors_.colorLight)));
  RECT top{r.left, r.top, r.right, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom};
  RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &top, light.get());
  FillRect(dc, &left, light.get());
  FillRect(dc, &bottom, dark.get());
  FillRect(dc, &right, dark.get());
}

// ---- gradient pack's button and progress bar

TXiButton::TXiButton(const ControlArgs& args) : TControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(L"BUTTON", CommonStyle(true) | BS_PUSHBUTTON, 0);
}

bool TXiButton::HandleCommand(WORD code) {
  if (code != BN_CLICKED) return false;
  if (IsWindowEnabled(hwnd_)) Click();
  return true;
}

TXiProgressBar::TXiProgressBar(const ControlArgs& args) : TControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(PROGRESS_CLASSW, CommonStyle(false), 0);
  SendMessageW(hwnd_, PBM_SETRANGE32, 0, 100);
}
