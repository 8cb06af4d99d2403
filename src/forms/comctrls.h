// Common controls: progress bar, status bar with panels, rich edit.
#pragma once
#include <string>
#include <vector>

#include "control.h"

class TProgressBar : public TControl {
 public:
  // Range 0..100.
  explicit TProgressBar(const ControlArgs& args);
  int Position() const { return position_; }
  // Sends the bar only a change: a message to it costs Wine round trips to its server, and a long
  // run sets the position after every file or line.
  void SetPosition(int position);

 private:
  int position_ = 0;
};

struct TStatusPanel {
  int width = 50;
  TAlignment alignment = TAlignment::taLeftJustify;
  std::wstring text;
};

struct StatusBarArgs {
  std::vector<TStatusPanel> panels{};
};

// Docked at the bottom of its parent, across its whole width.
class TStatusBar : public TControl {
 public:
  explicit TStatusBar(const ControlArgs& args, const StatusBarArgs& bar = {});
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panel(int index) const { return panels_.at(index); }
  void SetPanelWidth(int index, int width);
  void SetPanelText(int index, const std::wstring& text);
  // Width in pixels of Text in the status bar's font, as drawn on its canvas.
  int TextWidth(const std::wstring& text) const;
  void ParentResized(int dw, int dh) override;

 private:
  void ApplyPanels();
  // Bottom of the parent, across its whole width.
  void Dock();
  std::vector<TStatusPanel> panels_;
  int height_;
};

struct RichEditArgs {
  bool readOnly = false;
  TScrollStyle scrollBars = TScrollStyle::ssNone;
};

// A rich edit control (RICHEDIT50W from System32's msftedit.dll).
class TRichEdit : public TControl {
 public:
  explicit TRichEdit(const ControlArgs& args, const RichEditArgs& edit = {});
  // Replaces the contents: RTF when the bytes start with "{\rtf", else plain ANSI text.
  void LoadFromBytes(const std::string& bytes);
  // The same from a file; returns false, contents unchanged, when it cannot be read.
  bool LoadFromFile(const std::wstring& path);
  // The plain text of the contents.
  std::wstring PlainText() const;
  void SetColor(TColor color) override;
};
