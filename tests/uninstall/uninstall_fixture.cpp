#include "uninstall_fixture.h"

#include "application.h"
#include "forms_test_util.h"
#include "language.h"
#include "translate.h"

namespace {
// Answers scheduled by an earlier test stop when the test they belong to has ended.
int testGeneration = 0;

constexpr UINT kProbeMessage = WM_APP + 1;

LRESULT CALLBACK ProbeWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbeMessage) {
    std::unique_ptr<std::function<void()>> probe(reinterpret_cast<std::function<void()>*>(lp));
    (*probe)();
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND ProbeWindow() {
  static HWND window = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ProbeWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZvUninstallTestProbe";
    RegisterClassW(&wc);
    return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }();
  return window;
}
}  // namespace

void PostProbe(std::function<void()> probe) {
  PostMessageW(ProbeWindow(), kProbeMessage, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(probe))));
}

void UninstallForm::Answer(TButton* TfmMyDialog::*button, std::function<void()> then) {
  answers_.push_back({button, std::move(then)});
}

void UninstallForm::WatchDialog(int generation) {
  RunSoon([this, generation] {
    if (generation != testGeneration) return;
    // A showing is unanswered while its modal result is none: an answer's click is posted, so it
    // is handled before this timer can come round again.
    if (fmMyDialog && IsWindowVisible(fmMyDialog->Handle()) &&
        fmMyDialog->ModalResult() == mrNone) {
      questions.push_back({fmMyDialog->Caption(), fmMyDialog->Label1->Caption()});
      // Unasked for: Abort to a question, OK to a message.
      Pending next{IsWindowVisible(fmMyDialog->btOk->Handle()) ? &TfmMyDialog::btOk : &TfmMyDialog::btAbort, nullptr};
      if (!answers_.empty()) {
        next = std::move(answers_.front());
        answers_.pop_front();
      }
      PostMessageW((fmMyDialog->*next.button)->Handle(), BM_CLICK, 0, 0);
      if (next.then) next.then();
    }
    WatchDialog(generation);
  }, 15);
}

void UninstallForm::SetUp() {
  ++testGeneration;
  LangTexts().clear();
  form_ = std::make_unique<TfmSetupMain>();
  fmSetupMain = form_.get();
  form_->DoCreate();
  dialog_ = std::make_unique<TfmMyDialog>();
  fmMyDialog = dialog_.get();
  Application.OnException = [this](const std::wstring& text) {
    shownError = text;
    ++errorsShown;
  };
  WatchDialog(testGeneration);
}

void UninstallForm::TearDown() {
  ++testGeneration;
  Application.OnException = nullptr;
  WorkForms.clear();
  fmMyDialog = nullptr;
  dialog_.reset();
  fmSetupMain = nullptr;
  form_.reset();
  Settle();
}

void UninstallForm::ShowAndActivate() {
  form_->Show();
  ASSERT_TRUE(PumpUntil([this] { return form_->Activated; }));
  Settle();
}

void UninstallForm::Press(TButton* button) {
  PostMessageW(button->Handle(), BM_CLICK, 0, 0);
  Settle();
}

void UninstallForm::ClickNext() {
  // Sent, not posted: the handler runs to its end (replay and questions included) before this
  // returns, and an error it lets through reaches the application's error display.
  SendMessageW(form_->btWeiter->Handle(), BM_CLICK, 0, 0);
  Settle();
}

std::string EncodeText(const std::wstring& text, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::Ansi || encoding == ScriptEncoding::Utf8Bom) {
    const UINT page = encoding == ScriptEncoding::Ansi ? CP_ACP : CP_UTF8;
    const int n = WideCharToMultiByte(page, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(n), '\0');
    if (n > 0) WideCharToMultiByte(page, 0, text.data(), int(text.size()), &bytes[0], n, nullptr, nullptr);
    return (encoding == ScriptEncoding::Utf8Bom ? std::string("\xEF\xBB\xBF") : std::string()) + bytes;
  }
  const bool le = encoding == ScriptEncoding::Utf16Le;
  std::string out;
  out.push_back(le ? '\xFF' : '\xFE');
  out.push_back(le ? '\xFE' : '\xFF');
  for (wchar_t c : text) {
    const char lo = char(c & 0xFF), hi = char((c >> 8) & 0xFF);
    out.push_back(le ? lo : hi);
    out.push_back(le ? hi : lo);
  }
  return out;
}
