#include "application.h"

#include <commctrl.h>
#include <objbase.h>

#include "errors.h"
#include "form.h"
#include "probe.h"
#include "textutil.h"

TApplication Application;

void TApplication::Initialize() {
  if (!comInitialized_) {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    comInitialized_ = SUCCEEDED(hr);
  }
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES |
                                               ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
}

void TApplication::Finalize() {
  while (!forms_.empty()) {
    if (mainForm_ == forms_.back().get()) mainForm_ = nullptr;
    forms_.pop_back();
  }
  mainForm_ = nullptr;
  if (comInitialized_) CoUninitialize();
  comInitialized_ = false;
}

void TApplication::Run() {
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

bool TApplication::PreTranslate(MSG& msg) {
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  auto* form = dynamic_cast<TForm*>(TControl::FromHandle(root));
  if (!form) return false;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE)) {
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) && form->DialogKey(static_cast<UINT>(msg.wParam)))
      return true;
  }
  return IsDialogMessageW(root, &msg) != FALSE;
}

bool TApplication::ProcessMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  try {
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  } catch (const std::exception& e) {
    HandleException(e);
  }
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::ProcessMessagesNowAndThen() {
  const ULONGLONG now = GetTickCount64();
  if (now - lastLook_ < 10) return;
  lastLook_ = now;
  ProcessMessages();
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) WaitMessage();
}

void TApplication::Terminate() { PostQuitMessage(0); }

HWND TApplication::Handle() const { return mainForm_ ? mainForm_->Handle() : nullptr; }

std::wstring TApplication::ExeName() const { return ModulePath(); }

std::wstring TApplication::Title() const {
  if (!title_.empty()) return title_;
  std::wstring name = ExeName();
  const size_t slash = name.find_last_of(L"\\/:");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  const size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

void TApplication::HandleException(const std::exception& e) noexcept {
  try {
    const auto* app = dynamic_cast<const AppError*>(&e);
    const std::wstring text = app ? app->message() : Utf8ToWide(e.what());
    if (OnException) {
      OnException(text);
      return;
    }
    MessageBoxW(GetActiveWindow(), text.c_str(), Title().c_str(), MB_OK | MB_ICONSTOP);
  } catch (...) {
    // Nothing left to report with.
  }
}

void ShowMessage(const std::wstring& text) {
  MessageBoxW(GetActiveWindow(), text.c_str(), Application.Title().c_str(), MB_OK);
}
