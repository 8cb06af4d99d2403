#include "uSetupInstall.h"

#include "application.h"
#include "errors.h"
#include "fSetupMain.h"
#include "install_run.h"

bool CancelRequested = false;

namespace {

// The main form's progress page as the installation run sees it.
class TSetupInstallView : public InstallView {
 public:
  explicit TSetupInstallView(TfmSetupMain& form) : f_(form) {}

  std::wstring SourceFolder() override { return f_.leSource->Text(); }
  void SetSourceFolder(const std::wstring& folder) override { f_.leSource->SetText(folder); }
  std::wstring DestinationFolder() override { return f_.LeDestination->Text(); }
  void SetDestinationFolder(const std::wstring& folder) override { f_.LeDestination->SetText(folder); }
  void SetProgressLabel(const std::wstring& text) override { f_.leFortschritt->EditLabel()->SetCaption(text); }
  void SetProgressText(const std::wstring& text) override { f_.leFortschritt->SetText(text); }
  // Most entries leave the bar where it is; a message to the bar costs Wine a round trip to its
  // server (the subclassed control's lookup), so only a change is sent.
  void SetProgressPosition(int percent) override {
    if (percent == shownPercent_) return;
    f_.pgFortschritt->SetPosition(percent);
    shownPercent_ = percent;
  }
  void SetResult(const std::wstring& text, COLORREF color, bool bold) override {
    FontSpec font = f_.laSetupRslt->Font();
    font.color = static_cast<TColor>(color);
    font.bold = bold;
    f_.laSetupRslt->SetFont(font);
    f_.laSetupRslt->SetCaption(text);
  }
  void EnableNext(const std::wstring& caption) override {
    f_.btWeiter->SetEnabled(true);
    f_.btWeiter->SetCaption(caption);
  }
  void DisableCancel() override { f_.btAbbrechen->SetEnabled(false); }
  bool DesktopChecked() override { return f_.cbDesktop->Checked(); }
  std::wstring StartMenuFolder() override { return ::StartMenuFolder; }
  bool CancelRequested() override { return ::CancelRequested; }
  int SetupStep() override { return ::SetupStep; }
  void SetSetupStep(int step) override { ::SetupStep = step; }
  void ShowMessage(const std::wstring& text) override { ::ShowMessage(text); }
  void ShowError(const std::wstring& text) override { Application.HandleException(AppError(text)); }
  // Called after every entry; looking for messages costs Wine a round trip to its server, so it
  // looks at most every few milliseconds: the window still repaints and Cancel still answers.
  void PumpMessages() override {
    const ULONGLONG now = GetTickCount64();
    if (now - lastPump_ < kPumpInterval) return;
    lastPump_ = now;
    Application.ProcessMessages();
  }
  InstallArchive& Archive() override { return *f_.ZipMaster1; }

 private:
  TfmSetupMain& f_;
  int shownPercent_ = -1;
  static constexpr ULONGLONG kPumpInterval = 10;
  ULONGLONG lastPump_ = 0;
};

}  // namespace

void RunInstallation() {
  TSetupInstallView view(*fmSetupMain);
  RunInstallation(view);
}
