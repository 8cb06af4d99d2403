#include "uSetupUninstall.h"

#include <windows.h>

#include "application.h"
#include "errors.h"
#include "fMyDialog.h"
#include "fUninstallMain.h"

namespace {

constexpr TColor clGreen = 0x008000;

// The main form's progress page as the replay sees it.
class TUninstallFormView : public UninstallView {
 public:
  explicit TUninstallFormView(TfmSetupMain& form) : f_(form) {}

  void HoldButtons() override {
    f_.btWeiter->SetEnabled(false);
    f_.btBack->SetEnabled(false);
  }
  void SetProgressLabel(const std::wstring& text) override { f_.leFortschritt->EditLabel()->SetCaption(text); }
  void SetProgressText(const std::wstring& text) override { f_.leFortschritt->SetText(text); }
  void SetProgressPosition(int percent) override { f_.pgFortschritt->SetPosition(percent); }
  void ShowEnd(const std::wstring& result, bool success, const std::wstring& nextCaption) override {
    SetProgressPosition(0);
    f_.btWeiter->SetEnabled(true);
    f_.btWeiter->SetCaption(nextCaption);
    f_.btAbbrechen->SetEnabled(false);
    FontSpec font = f_.laStep3->Font();
    font.bold = true;
    font.color = success ? clGreen : clRed;
    f_.laStep3->SetFont(font);
    f_.laStep3->SetCaption(result);
  }
  bool Ask(const std::wstring& caption, const std::wstring& text) override {
    return ShowMyDialog(caption, text, dkQuestion) == mrYes;
  }
  // The system's box sizes itself to the list; the program's own dialog keeps its design size.
  void ShowProblems(const std::wstring& text) override { Application.HandleException(AppError(text)); }
  void PumpMessages() override { Application.ProcessMessagesNowAndThen(); }
  void CloseWindow() override { f_.Close(); }
  void SetSetupStep(int step) override { ::SetupStep = step; }

 private:
  TfmSetupMain& f_;
};

}  // namespace

void ReplayUninstallScript(const std::wstring& folder, ReplayScope scope) {
  TUninstallFormView view(*fmSetupMain);
  ReplayUninstallScript(view, folder, std::move(scope));
}
