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
  void SetProgressPosition(int percent) override { f_.pgFortschritt->SetPosition(percent); }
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
  void PumpMessages() override { Application.ProcessMessagesNowAndThen(); }
  InstallArchive& Archive() override { return *f_.ZipMaster1; }

 private:
  TfmSetupMain& f_;
};

}  // namespace

void RunInstallation() {
  TSetupInstallView view(*fmSetupMain);
  RunInstallation(view);
}
