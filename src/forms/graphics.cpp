#include "graphics.h"

#include <map>
#include <tuple>

COLORREF ColorToRGB(TColor color) {
  if (color & kSystemColorFlag) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

HFONT GetSharedFont(const FontSpec& wanted) {
  using Key = std::tuple<std::wstring, int, bool>;
  static std::map<Key, UniqueFont> fonts;
  const Key key{wanted.name, wanted.height, wanted.bold};
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  LOGFONTW lf = {};
  lf.lfHeight = wanted.height;
  lf.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynW(lf.lfFaceName, wanted.name.c_str(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  fonts.emplace(key, UniqueFont(font));
  return font;
}

MemoryDC::MemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}

MemoryDC::~MemoryDC() {
  if (!dc_) return;
  if (previous_) SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

void MemoryDC::Select(HGDIOBJ object) {
  HGDIOBJ old = SelectObject(dc_, object);
  if (!previous_) previous_ = old;
}
