// Pictures and panels: the stretched JPEG image, separator panels and the gradient panel of the
// button bar.
#pragma once
#include <string>

#include "control.h"
#include "picture.h"

struct ImageArgs {
  bool stretch = false;  // the picture fills the control
};

class TImage : public TControl {
 public:
  explicit TImage(const ControlArgs& args, const ImageArgs& image = {});
  bool Stretch() const { return stretch_; }
  // Shows a decoded picture (stretched to the control when Stretch is on).
  void SetPicture(DecodedPicture picture);
  // Shows the picture in the bytes of an image file; false, picture unchanged, when they do not
  // decode.
  bool LoadFromBytes(const std::string& bytes);
  // The picture from this program's RCDATA resource Name.
  bool LoadFromResource(const wchar_t* name);
  // Shows Icon at its own size in the top left corner; the icon is not owned (shared icons).
  void SetIcon(HICON icon);
  bool HasPicture() const { return picture_.bitmap.valid() || icon_ != nullptr; }

 protected:
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc);
  bool stretch_;
  DecodedPicture picture_;
  HICON icon_ = nullptr;
};

class TCustomPanel : public TWinControl {
 protected:
  TCustomPanel(const ControlArgs& args, const wchar_t* windowClass);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
  virtual void PaintBackground(HDC dc, const RECT& r);
};

enum class TBevelCut { bvNone, bvLowered, bvRaised };

struct PanelArgs {
  TBevelCut bevelOuter = TBevelCut::bvRaised;
};

// A plain panel; its outer bevel draws the separator lines.
class TPanel : public TCustomPanel {
 public:
  explicit TPanel(const ControlArgs& args, const PanelArgs& panel = {});
  TBevelCut BevelOuter() const { return bevelOuter_; }

 protected:
  void PaintBackground(HDC dc, const RECT& r) override;

 private:
  TBevelCut bevelOuter_;
};

enum class TXiFillDirection { fdVertical, fdHorizontal };

struct XiPanelColors {
  TColor colorFace = clWhite;   // where the gradient starts
  TColor colorGrad = 16769217;  // where it ends
  TColor colorLight = 15767117; // bevel highlight
  TColor colorDark = 11753728;  // bevel shadow
};

// The blue bar behind both wizards' buttons.
inline constexpr XiPanelColors kWizardBarColors{clWhite, 16769217, 15767117, 11753728};

struct XiPanelArgs {
  XiPanelColors colors{};
  TXiFillDirection direction = TXiFillDirection::fdVertical;
  TBevelCut bevelOuter = TBevelCut::bvRaised;
};

// The gradient panel behind the wizard buttons. The pack's colour schemes come down to these four
// colours, which the forms give explicitly.
class TXiPanel : public TCustomPanel {
 public:
  explicit TXiPanel(const ControlArgs& args, const XiPanelArgs& panel = {});
  const XiPanelColors& Colors() const { return colors_; }
  TXiFillDirection FillDirection() const { return direction_; }

 protected:
  void PaintBackground(HDC dc, const RECT& r) override;

 private:
  XiPanelColors colors_;
  TXiFillDirection direction_;
  TBevelCut bevelOuter_;
};

// The gradient pack's button and progress bar, which the form translation knows by class.
class TXiButton : public TControl {
 public:
  explicit TXiButton(const ControlArgs& args);

 protected:
  bool HandleCommand(WORD code) override;
};

class TXiProgressBar : public TControl {
 public:
  explicit TXiProgressBar(const ControlArgs& args);
};
