#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <richedit.h>

#include <memory>

#include "comctrls.h"
#include "errors.h"
#include "extctrls.h"
#include "files.h"
#include "form.h"
#include "forms_test_util.h"
#include "imagelist.h"
#include "menus.h"
#include "stdctrls.h"

namespace {
FormArgs PlainForm(int width = 400, int height = 300) {
  FormArgs f;
  f.caption = L"Test";
  f.clientWidth = width;
  f.clientHeight = height;
  return f;
}

TEST(Components, FormOwnsEverythingInCreationOrderButNotTheEditLabel) {
  TForm form(PlainForm());
  auto* first = new TButton(At(&form, 8, 8, 75, 25));
  auto* box = new TGroupBox(At(&form, 8, 40, 200, 150));
  auto* edit = new TLabeledEdit(At(box, 8, 40, 120, 21), {.labelCaption = L"Quelle"});
  auto* radio = new TRadioButton(At(box, 8, 80, 120, 17));
  auto* images = new TImageList(&form, L"ImageList1");
  auto* menu = new TPopupMenu(&form, L"PopupMenu1");
  auto* last = new TLabel(At(&form, 250, 8));

  const std::vector<TComponent*> expected = {first, box, edit, radio, images, menu, last};
  ASSERT_EQ(form.ComponentCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < form.ComponentCount(); ++i) EXPECT_EQ(form.Components(i), expected[i]) << i;
  // The label belongs to its edit, which moves and hides it.
  EXPECT_EQ(edit->EditLabel()->Owner(), edit);
  EXPECT_EQ(GetParent(edit->EditLabel()->Handle()), box->Handle());
  EXPECT_EQ(radio->Owner(), &form);
  EXPECT_EQ(GetParent(radio->Handle()), box->Handle());
}

TEST(Components, ControlIdsAreUniqueAndAvoidTheDialogManagersIds) {
  TForm form(PlainForm());
  auto* a = new TButton(At(&form, 8, 8, 75, 25));
  auto* box = new TGroupBox(At(&form, 8, 40, 200, 150));
  auto* b = new TButton(At(box, 8, 20, 75, 25));
  ControlArgs fixed = At(&form, 100, 8, 75, 25);
  fixed.id = 4711;
  auto* c = new TButton(fixed);
  EXPECT_NE(a->Id(), b->Id());
  EXPECT_GT(a->Id(), IDCANCEL);
  EXPECT_GT(b->Id(), IDCANCEL);
  EXPECT_EQ(GetDlgCtrlID(c->Handle()), 4711);
  EXPECT_EQ(GetDlgItem(form.Handle(), 4711), c->Handle());
}

TEST(RadioButtons, CheckingOneUnchecksItsSiblingsOnly) {
  TForm form(PlainForm());
  auto* boxA = new TGroupBox(At(&form, 8, 8, 180, 120));
  auto* boxB = new TGroupBox(At(&form, 200, 8, 180, 120));
  auto* a1 = new TRadioButton(At(boxA, 8, 20, 150, 17));
  auto* a2 = new TRadioButton(At(boxA, 8, 40, 150, 17));
  auto* a3 = new TRadioButton(At(boxA, 8, 60, 150, 17));
  auto* b1 = new TRadioButton(At(boxB, 8, 20, 150, 17));
  int clicks = 0;
  a2->OnClick = [&](TComponent*) { ++clicks; };

  b1->SetChecked(true);
  a1->SetChecked(true);
  a2->SetChecked(true);
  EXPECT_FALSE(a1->Checked());
  EXPECT_TRUE(a2->Checked());
  EXPECT_TRUE(b1->Checked()) << "another parent's radio button is no sibling";
  EXPECT_EQ(clicks, 1) << "checking from the program runs OnClick";

  // A click on an unchecked button, as the user or a driver gives it.
  SendMessageW(a3->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(a3->Checked());
  EXPECT_FALSE(a2->Checked());
  // A click on the button that is already checked changes nothing and runs no OnClick.
  SendMessageW(a3->Handle(), BM_CLICK, 0, 0);
  SendMessageW(a2->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(a2->Checked());
  EXPECT_FALSE(a3->Checked());
}

TEST(Buttons, DisabledButtonsIgnoreSynthesizedClicks) {
  TForm form(PlainForm());
  auto* button = new TButton(At(&form, 8, 8, 75, 25));
  auto* check = new TCheckBox(At(&form, 8, 40, 120, 17));
  int clicks = 0;
  button->OnClick = [&](TComponent*) { ++clicks; };
  button->SetEnabled(false);
  check->SetEnabled(false);
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  SendMessageW(check->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 0);
  button->SetEnabled(true);
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST(Buttons, CheckBoxStateFromClicksAndFromTheProgram) {
  TForm form(PlainForm());
  auto* check = new TCheckBox(At(&form, 8, 8, 150, 17), {.checked = true});
  int clicks = 0;
  check->OnClick = [&](TComponent*) { ++clicks; };
  EXPECT_TRUE(check->Checked());
  SendMessageW(check->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(check->Checked());
  check->SetChecked(true);
  check->SetChecked(true);  // no change, no click
  EXPECT_TRUE(check->Checked());
  EXPECT_EQ(clicks, 2);
}

TEST(Buttons, GlyphFromTheImageList) {
  TForm form(PlainForm());
  auto* images = new TImageList(&form, L"ImageList1");
  ASSERT_EQ(images->AddIcon(LoadIconW(nullptr, IDI_APPLICATION)), 0);
  auto* button = new TButton(At(&form, 8, 8, 22, 21), {.images = images, .imageIndex = 0});
  EXPECT_NE(SendMessageW(button->Handle(), BM_GETIMAGE, IMAGE_ICON, 0), 0);
  EXPECT_EQ(button->Caption(), L"");
}

TEST(Anchors, BottomAndRightEdgesFollowTheClientArea) {
  TForm form(PlainForm(500, 400));
  ControlArgs stay = At(&form, 10, 10, 50, 20);
  ControlArgs bottom = At(&form, 10, 350, 75, 25);
  bottom.anchors = akLeft | akBottom;
  ControlArgs wide = At(&form, 0, 300, 500, 30);
  wide.anchors = akLeft | akRight | akBottom;
  auto* s = new TButton(stay);
  auto* b = new TButton(bottom);
  auto* w = new TPanel(wide);
  auto* box = new TGroupBox(At(&form, 100, 20, 200, 200));
  ControlArgs fill = At(box, 5, 9, 190, 180);
  fill.anchors = akLeft | akTop | akRight | akBottom;
  auto* memo = new TMemo(fill);

  form.SetClientWidth(400);
  form.SetClientHeight(300);
  EXPECT_EQ(form.ClientWidth(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(s->Left(), 10);
  EXPECT_EQ(s->Top(), 10);
  EXPECT_EQ(b->Left(), 10);
  EXPECT_EQ(b->Top(), 250);
  EXPECT_EQ(w->Top(), 200);
  EXPECT_EQ(w->Width(), 400);

  box->SetBounds(100, 20, 240, 150);  // the memo keeps its margins to all four sides
  EXPECT_EQ(memo->Left(), 5);
  EXPECT_EQ(memo->Top(), 9);
  EXPECT_EQ(memo->Width(), 230);
  EXPECT_EQ(memo->Height(), 130);
}

TEST(Labels, AutoSizeFollowsTheTextAndItsLineBreaks) {
  TForm form(PlainForm());
  auto* label = new TLabel(At(&form, 10, 10));
  label->SetCaption(L"Zeile");
  const int oneLine = label->Height();
  const int shortWidth = label->Width();
  ASSERT_GT(oneLine, 5);
  label->SetCaption(L"Zeile eins, etwas l\u00e4nger");
  EXPECT_GT(label->Width(), shortWidth);
  EXPECT_EQ(label->Height(), oneLine);
  // The catalogue's line break is LF CR: one break, not two.
  label->SetCaption(std::wstring(L"Zeile") + L"\n\r" + L"zwei");
  EXPECT_EQ(label->Height(), 2 * oneLine);
  label->SetCaption(L"");
  EXPECT_EQ(label->Height(), oneLine) << "an empty label keeps one line's height";
}

TEST(LabeledEdits, LabelAboveOrLeftMovesAndHidesWithTheEdit) {
  TForm form(PlainForm());
  auto* a = new TLabeledEdit(At(&form, 20, 60, 120), {.labelCaption = L"Ziel-Verzeichnis"});
  auto* l = new TLabeledEdit(At(&form, 200, 60, 88),
                             {.labelPosition = TLabelPosition::lpLeft, .labelCaption = L"Frei:"});

  TBoundLabel* la = a->EditLabel();
  EXPECT_EQ(la->Left(), 20);
  EXPECT_EQ(la->Top() + la->Height() + 3, 60);
  TBoundLabel* ll = l->EditLabel();
  EXPECT_EQ(ll->Left() + ll->Width() + 3, 200);
  EXPECT_EQ(ll->Top(), 60 + (21 - ll->Height()) / 2);

  // A longer label text grows to the left, still ending 3 pixels before the edit.
  ll->SetCaption(L"Freier Platz:");
  EXPECT_EQ(ll->Left() + ll->Width() + 3, 200);

  l->SetVisible(false);
  l->SetEnabled(false);
  EXPECT_FALSE(IsWindowVisible(ll->Handle()) && (GetWindowLongPtrW(ll->Handle(), GWL_STYLE) & WS_VISIBLE));
  EXPECT_FALSE(IsWindowEnabled(ll->Handle()));
  a->SetLeft(40);
  EXPECT_EQ(la->Left(), 40);
}

// The free-space field must really show its warning colour, editable or read-only.
TEST(LabeledEdits, BackgroundColourShowsOnScreen) {
  TForm form(PlainForm());
  ControlArgs editable = At(&form, 20, 40, 88);
  editable.tabStop = false;
  auto* free = new TLabeledEdit(editable, {.alignment = TAlignment::taRightJustify});
  ControlArgs ro = At(&form, 20, 100, 88);
  ro.color = clBtnFace;
  auto* progress = new TLabeledEdit(ro, {.readOnly = true});
  free->SetText(L"1");
  form.Show();

  const struct {
    TColor color;
    COLORREF rgb;
  } cases[] = {{clRed, RGB(255, 0, 0)}, {clLime, RGB(0, 255, 0)}};
  for (const auto& c : cases) {
    free->SetColor(c.color);
    const COLORREF seen = PixelOf(free->Handle(), 6, 6);  // left of the right-aligned text
    EXPECT_TRUE(Near(seen, c.rgb, 0)) << ColorText(seen);
  }
  progress->SetText(L"x");
  const COLORREF face = PixelOf(progress->Handle(), 60, 8);
  EXPECT_TRUE(Near(face, GetSysColor(COLOR_BTNFACE), 0)) << ColorText(face);
  progress->SetColor(clRed);
  const COLORREF red = PixelOf(progress->Handle(), 60, 8);
  EXPECT_TRUE(Near(red, RGB(255, 0, 0), 0)) << "read-only edits too: " << ColorText(red);
  form.Hide();
}

TEST(Labels, FontColourAndWhiteBackground) {
  TForm form(PlainForm());
  ControlArgs a = At(&form, 10, 10);
  a.caption = L"WWWWWWWW";
  a.font = FontSpec{L"Arial", -13, true, clNavy};
  a.color = clWhite;
  auto* label = new TLabel(a);
  form.Show();
  HWND h = label->Handle();
  RECT r;
  GetClientRect(h, &r);
  bool navy = false;
  for (int x = 0; x < r.right && !navy; ++x)
    for (int y = 0; y < r.bottom && !navy; ++y) navy = Near(PixelOf(h, x, y), RGB(0, 0, 128), 40);
  EXPECT_TRUE(navy) << "text drawn in the font's colour";
  EXPECT_TRUE(Near(PixelOf(h, r.right - 1, 0), RGB(255, 255, 255), 0));
  form.Hide();
}

TEST(StatusBar, PanelsTakeTheirWidthsTextsAndAlignment) {
  TForm form(PlainForm(600, 200));
  ControlArgs a;
  a.parent = &form;
  a.height = 19;
  auto* bar =
      new TStatusBar(a, {.panels = {{300, TAlignment::taLeftJustify, L""}, {50, TAlignment::taCenter, L""}}});
  bar->SetPanelText(1, L"\u00a9 2026 Kalvex Media");
  bar->SetPanelWidth(0, 450);
  int edges[2] = {};
  ASSERT_EQ(SendMessageW(bar->Handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)), 2);
  EXPECT_EQ(edges[0], 450);
  EXPECT_EQ(edges[1], -1);
  wchar_t text[64] = {};
  SendMessageW(bar->Handle(), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"\t\u00a9 2026 Kalvex Media");

  const int w1 = bar->TextWidth(L"Kalvex");
  EXPECT_GT(w1, 10);
  EXPECT_GT(bar->TextWidth(L"Kalvex Kalvex"), 2 * w1);

  // Docked at the bottom across the whole width, also after the form changes size.
  EXPECT_EQ(bar->Top() + bar->Height(), form.ClientHeight());
  int resizes = 0;
  bar->OnResize = [&](TComponent*) { ++resizes; };
  form.SetClientWidth(500);
  form.SetClientHeight(250);
  EXPECT_EQ(bar->Width(), 500);
  EXPECT_EQ(bar->Top() + bar->Height(), 250);
  EXPECT_GE(resizes, 1);
}

TEST(Pictures, JpegDecodesAndShowsStretched) {
  std::string bytes;
  ASSERT_TRUE(LoadResourceBytes(L"TWOCOLOURS", bytes));
  DecodedPicture picture;
  ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), picture));
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 8);

  DecodedPicture untouched;
  const std::string garbage = "not a picture at all";
  EXPECT_FALSE(DecodePicture(garbage.data(), garbage.size(), untouched));
  EXPECT_FALSE(untouched.bitmap);

  TForm form(PlainForm());
  auto* image = new TImage(At(&form, 10, 10, 160, 40), {.stretch = true});
  EXPECT_FALSE(image->LoadFromBytes(garbage));
  ASSERT_TRUE(image->LoadFromResource(L"TWOCOLOURS"));
  form.Show();
  const COLORREF left = PixelOf(image->Handle(), 20, 20);
  const COLORREF right = PixelOf(image->Handle(), 140, 20);
  EXPECT_TRUE(Near(left, RGB(255, 0, 0), 40)) << ColorText(left);
  EXPECT_TRUE(Near(right, RGB(0, 0, 255), 40)) << ColorText(right);
  form.Hide();
}

TEST(Panels, GradientRunsFromFaceToGradColour) {
  TForm form(PlainForm(300, 200));
  auto* panel = new TXiPanel(At(&form, 0, 100, 300, 69), {.colors = XiPanelColors{}, .bevelOuter = TBevelCut::bvNone});
  ControlArgs b = At(&form, 100, 120, 75, 25);
  b.caption = L"&Weiter";
  auto* button = new TButton(b);
  form.Show();
  const COLORREF top = PixelOf(panel->Handle(), 5, 0);
  const COLORREF bottom = PixelOf(panel->Handle(), 5, 68);
  const COLORREF middle = PixelOf(panel->Handle(), 5, 34);
  EXPECT_TRUE(Near(top, RGB(255, 255, 255), 2)) << ColorText(top);
  EXPECT_TRUE(Near(bottom, RGB(0xC1, 0xE1, 0xFF), 2)) << ColorText(bottom);
  EXPECT_LT(GetRValue(middle), GetRValue(top));
  EXPECT_GT(GetRValue(middle), GetRValue(bottom));
  // The button placed later on the form lies above the panel.
  const COLORREF onButton = PixelOf(form.Handle(), 110, 122);
  EXPECT_FALSE(Near(onButton, PixelOf(panel->Handle(), 10, 22), 2)) << ColorText(onButton);
  (void)button;
  form.Hide();
}

TEST(Edits, MemoLoadsTextFilesAndKeepsItsLinesOnFailure) {
  zv::test::ScratchDir scratch(L"forms");
  const std::wstring& dir = scratch.path();
  const std::wstring file = dir + L"zv_forms_readme.txt";
  const char utf16[] = "\xFF\xFE" "E\0i\0n\0s\0\r\0\n\0\xFC\0" "b\0" "e\0r\0";
  zv::test::WriteFileBytes(file, std::string(utf16, sizeof(utf16) - 1));

  TForm form(PlainForm());
  auto* memo = new TMemo(At(&form, 5, 5, 300, 200), {.readOnly = true, .scrollBars = TScrollStyle::ssVertical});
  memo->SetLines({L"built-in"});
  EXPECT_FALSE(memo->LoadLinesFromFile(dir + L"zv_no_such_file.txt"));
  EXPECT_FALSE(memo->LoadLinesFromFile(dir)) << "a folder of that name cannot be read";
  EXPECT_EQ(memo->Lines(), StringList{L"built-in"});
  ASSERT_TRUE(memo->LoadLinesFromFile(file));
  EXPECT_EQ(memo->Lines(), (StringList{L"Eins", L"\u00fcber"}));
}

TEST(Edits, RichEditRendersRtfAndTakesPlainText) {
  TForm form(PlainForm());
  auto* rich = new TRichEdit(At(&form, 5, 5, 300, 200), {.readOnly = true, .scrollBars = TScrollStyle::ssBoth});
  rich->LoadFromBytes("{\\rtf1\\ansi {\\b Lizenz} f\\'fcr Sie\\par}");
  EXPECT_EQ(rich->PlainText().substr(0, 14), L"Lizenz f\u00fcr Sie");
  EXPECT_FALSE(rich->LoadFromFile(L"C:\\zv\\no such licence.rtf"));
  EXPECT_EQ(rich->PlainText().substr(0, 14), L"Lizenz f\u00fcr Sie");
  rich->LoadFromBytes("plain words");
  EXPECT_EQ(rich->PlainText().substr(0, 11), L"plain words");
  // The control came from System32's msftedit.dll.
  wchar_t cls[64] = {};
  GetClassNameW(rich->Handle(), cls, 64);
  EXPECT_EQ(lstrcmpiW(cls, MSFTEDIT_CLASS), 0) << cls;
}

// What a kind takes in its own arguments shows in its window's style.
TEST(Controls, OwnArgumentsReachTheWindowStyle) {
  TForm form(PlainForm());
  const LONG_PTR editAlignment = ES_LEFT | ES_CENTER | ES_RIGHT;
  const LONG_PTR scrollBars = WS_VSCROLL | WS_HSCROLL;
  const struct {
    const char* what;
    TControl* control;
    LONG_PTR mask, style;
  } cases[] = {
      {"button", new TButton(At(&form, 8, 8, 75, 25)), BS_TYPEMASK, BS_PUSHBUTTON},
      {"default button", new TButton(At(&form, 8, 8, 75, 25), {.isDefault = true}), BS_TYPEMASK, BS_DEFPUSHBUTTON},
      {"label", new TLabel(At(&form, 8, 40)), SS_TYPEMASK, SS_LEFTNOWORDWRAP},
      {"wrapping label", new TLabel(At(&form, 8, 40, 100), {.wordWrap = true}), SS_TYPEMASK, SS_LEFT},
      {"centred label", new TLabel(At(&form, 8, 40), {.alignment = TAlignment::taCenter}), SS_TYPEMASK, SS_CENTER},
      {"right-aligned label", new TLabel(At(&form, 8, 40), {.alignment = TAlignment::taRightJustify}), SS_TYPEMASK,
       SS_RIGHT},
      {"static text", new TStaticText(At(&form, 8, 40, 100, 20), {.alignment = TAlignment::taCenter, .sunken = true}),
       SS_TYPEMASK | SS_SUNKEN, SS_CENTER | SS_SUNKEN},
      {"edit", new TEdit(At(&form, 8, 70, 100, 21), {.readOnly = true, .alignment = TAlignment::taCenter}),
       ES_READONLY | editAlignment, ES_READONLY | ES_CENTER},
      {"labelled edit",
       new TLabeledEdit(At(&form, 8, 70, 100), {.readOnly = true, .alignment = TAlignment::taRightJustify}),
       ES_READONLY | editAlignment, ES_READONLY | ES_RIGHT},
      {"memo", new TMemo(At(&form, 8, 100, 200, 80), {.readOnly = true, .scrollBars = TScrollStyle::ssVertical}),
       ES_READONLY | scrollBars, ES_READONLY | WS_VSCROLL},
      {"memo with both scroll bars", new TMemo(At(&form, 8, 100, 200, 80), {.scrollBars = TScrollStyle::ssBoth}),
       ES_READONLY | scrollBars, scrollBars},
      // A rich edit shows a scroll bar, and its style bit, only while the text needs it.
      {"rich edit", new TRichEdit(At(&form, 8, 100, 200, 80), {.readOnly = true}), ES_READONLY, ES_READONLY},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetWindowLongPtrW(c.control->Handle(), GWL_STYLE) & c.mask, c.style) << c.what;
}

// Enter presses the default button when the focus is on no button, Escape the cancel button.
TEST(Buttons, DefaultAndCancelButtonsReachTheForm) {
  TForm form(PlainForm());
  auto* ok = new TButton(At(&form, 8, 8, 75, 25), {.modalResult = mrOk, .isDefault = true});
  new TButton(At(&form, 90, 8, 75, 25), {.modalResult = mrCancel, .isCancel = true});
  auto* edit = new TEdit(At(&form, 8, 40, 120, 21));
  form.Show();
  EXPECT_EQ(SendMessageW(form.Handle(), DM_GETDEFID, 0, 0), MAKELONG(ok->Id(), DC_HASDEFID));
  EXPECT_TRUE(form.DialogKey(VK_ESCAPE));
  EXPECT_EQ(form.ModalResult(), mrCancel);
  SetFocus(edit->Handle());
  ASSERT_EQ(GetFocus(), edit->Handle());
  EXPECT_TRUE(form.DialogKey(VK_RETURN));
  EXPECT_EQ(form.ModalResult(), mrOk);
  form.Hide();
}

TEST(LabeledEdits, TheLabelTakesItsOwnId) {
  TForm form(PlainForm());
  auto* edit = new TLabeledEdit(At(&form, 20, 60, 120), {.labelCaption = L"Ziel", .labelId = 4712});
  EXPECT_EQ(GetDlgItem(form.Handle(), 4712), edit->EditLabel()->Handle());
  EXPECT_EQ(edit->EditLabel()->Caption(), L"Ziel");
}

TEST(Application, ExceptionsInHandlersReachTheErrorDisplay) {
  TForm form(PlainForm());
  auto* button = new TButton(At(&form, 8, 8, 75, 25));
  button->OnClick = [](TComponent*) { throw AppError(L"Zugriff verweigert: C:\\x"); };
  std::wstring shown;
  Application.OnException = [&](const std::wstring& text) { shown = text; };
  SendMessageW(button->Handle(), BM_CLICK, 0, 0);
  Application.OnException = nullptr;
  EXPECT_EQ(shown, L"Zugriff verweigert: C:\\x");
  EXPECT_TRUE(IsWindow(button->Handle())) << "the program goes on";
}

TEST(Forms, CloseActionNoneKeepsTheWindowOpen) {
  TForm form(PlainForm());
  TCloseAction answer = caNone;
  int asked = 0;
  form.OnClose = [&](TComponent*, TCloseAction& action) {
    ++asked;
    action = answer;
  };
  form.Show();
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowVisible(form.Handle()));
  answer = caHide;
  SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  EXPECT_EQ(asked, 2);
}

TEST(Forms, ShowRunsOnShowThenActivatesOnce) {
  FormArgs f = PlainForm(421, 98);
  f.position = TPosition::poScreenCenter;
  TForm form(f);
  std::vector<std::string> events;
  form.OnShow = [&](TComponent*) { events.push_back(IsWindowVisible(form.Handle()) ? "show(visible)" : "show"); };
  form.OnActivate = [&](TComponent*) { events.push_back("activate"); };
  form.Show();
  ASSERT_TRUE(PumpUntil([&] { return events.size() >= 2; }));
  EXPECT_EQ(events, (std::vector<std::string>{"show", "activate"}));
  EXPECT_EQ(form.ClientWidth(), 421);
  EXPECT_EQ(form.ClientHeight(), 98);
  RECT r;
  GetWindowRect(form.Handle(), &r);
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
  form.Hide();
}

TEST(Forms, HintsBecomeTooltipsWhenTheFormShowsHints) {
  FormArgs f = PlainForm();
  f.showHint = true;
  TForm form(f);
  ControlArgs a = At(&form, 8, 8, 75, 25);
  a.hint = L"Weiter zur n\u00e4chsten Seite";
  auto* button = new TButton(a);
  HWND tip = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM p) -> BOOL {
    wchar_t cls[64];
    GetClassNameW(h, cls, 64);
    if (lstrcmpiW(cls, TOOLTIPS_CLASSW) == 0) *reinterpret_cast<HWND*>(p) = h;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&tip));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  button->SetHint(L"");
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
}
}  // namespace
