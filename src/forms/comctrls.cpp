#include "comctrls.h"

#include <algorithm>

#include <commctrl.h>
#include <richedit.h>

#include "dllsearch.h"
#include "errors.h"
#include "graphics.h"
#include "stdctrls.h"
#include "syserror.h"

// ---- progress bar

TProgressBar::TProgressBar(const ControlArgs& args) : TControl(OwnerFor(args.parent), args.parent, args) {
  CreateStandard(PROGRESS_CLASSW, CommonStyle(false), 0);
  SendMessageW(hwnd_, PBM_SETRANGE32, 0, 100);
}

void TProgressBar::SetPosition(int position) {
  position = std::clamp(position, 0, 100);  // as the bar itself keeps it
  if (position == position_) return;
  SendMessageW(hwnd_, PBM_SETPOS, position, 0);
  position_ = position;
}

// ---- status bar

TStatusBar::TStatusBar(const ControlArgs& args, const StatusBarArgs& bar)
    : TControl(OwnerFor(args.parent), args.parent, args), panels_(bar.panels) {
  // Placed by us, not by the control, so that it keeps its designed height whatever its font.
  CreateStandard(STATUSCLASSNAMEW, CommonStyle(false) | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0);
  height_ = args.height > 0 ? args.height : 19;
  Dock();
  ApplyPanels();
}

void TStatusBar::ApplyPanels() {
  std::vector<int> edges;
  int right = 0;
  for (size_t i = 0; i < panels_.size(); ++i) {
    right += panels_[i].width;
    edges.push_back(i + 1 == panels_.size() ? -1 : right);
  }
  SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (size_t i = 0; i < panels_.size(); ++i) {
    // The bar aligns a part's text after one tab (centre) or two (right).
    std::wstring text = panels_[i].text;
    if (panels_[i].alignment == TAlignment::taCenter) text = L"\t" + text;
    if (panels_[i].alignment == TAlignment::taRightJustify) text = L"\t\t" + text;
    SendMessageW(hwnd_, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void TStatusBar::SetPanelWidth(int index, int width) {
  panels_.at(index).width = width;
  ApplyPanels();
}

void TStatusBar::SetPanelText(int index, const std::wstring& text) {
  panels_.at(index).text = text;
  ApplyPanels();
}

int TStatusBar::TextWidth(const std::wstring& text) const {
  WindowDC dc(hwnd_);
  SelectInDC font(dc.get(), GetSharedFont(Font()));
  SIZE size = {};
  GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void TStatusBar::Dock() {
  if (TWinControl* parent = Parent())
    SetBounds(0, parent->ClientHeight() - height_, parent->ClientWidth(), height_);
}

void TStatusBar::ParentResized(int, int) { Dock(); }

// ---- rich edit

namespace {
HMODULE RichEditLibrary() {
  // Only from System32: a DLL of that name beside the program is never taken.
  static UniqueModule module(LoadSystemLibrary(L"msftedit.dll"));
  if (!module) throw AppError(L"Cannot load msftedit.dll: " + SystemErrorText(GetLastError()));
  return module.get();
}

struct StreamSource {
  const std::string* bytes;
  size_t offset;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG want, LONG* got) {
  auto* s = reinterpret_cast<StreamSource*>(cookie);
  const size_t n = std::min<size_t>(static_cast<size_t>(want), s->bytes->size() - s->offset);
  memcpy(buffer, s->bytes->data() + s->offset, n);
  s->offset += n;
  *got = static_cast<LONG>(n);
  return 0;
}

ControlArgs WithWindowColor(ControlArgs a) {
  if (!a.color) a.color = clWindow;
  return a;
}

DWORD RichEditStyle(TScrollStyle s, bool readOnly) {
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
  if (s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth) style |= WS_VSCROLL;
  if (s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth) style |= WS_HSCROLL;
  if (readOnly) style |= ES_READONLY;
  return style;
}
}  // namespace

TRichEdit::TRichEdit(const ControlArgs& args, const RichEditArgs& edit)
    : TControl(OwnerFor(args.parent), args.parent, WithWindowColor(args)) {
  RichEditLibrary();
  CreateStandard(MSFTEDIT_CLASS, CommonStyle(true) | RichEditStyle(edit.scrollBars, edit.readOnly),
                 WS_EX_CLIENTEDGE);
  SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, ColorToRGB(Color()));
  SendMessageW(hwnd_, EM_SETTARGETDEVICE, 0, 0);  // wrap lines at the window's width
}

void TRichEdit::LoadFromBytes(const std::string& bytes) {
  StreamSource source{&bytes, 0};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = ReadStream;
  const bool rtf = bytes.compare(0, 5, "{\\rtf") == 0;
  SendMessageW(hwnd_, EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
}

bool TRichEdit::LoadFromFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadFileIfPossible(path, bytes)) return false;
  LoadFromBytes(bytes);
  return true;
}

std::wstring TRichEdit::PlainText() const {
  GETTEXTLENGTHEX len = {GTL_DEFAULT | GTL_NUMCHARS, 1200};
  const LRESULT n = SendMessageW(hwnd_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GETTEXTEX get = {};
  get.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
  get.flags = GT_DEFAULT;
  get.codepage = 1200;
  const LRESULT got = SendMessageW(hwnd_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                   reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(got));
  return text;
}

void TRichEdit::SetColor(TColor color) {
  TControl::SetColor(color);
  SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, ColorToRGB(color));
}
