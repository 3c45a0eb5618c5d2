// TMainForm: the setup's borderless, skinned main window of three pages (options, progress,
// finish). It shows an install run (run/install_run.h) as its driver: the run holds the
// sequence and asks the window for its pages, its message box and its answers; the window's
// handlers hand the user's choices back to the run.
//
// What the window needs from the system comes through the shell it is given, the wait window
// and the message box through TWindowServices, so it runs headless in native tests with fakes and
// for real on Windows with SystemMainFormShell() and TWindowServices::Standard().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "envcheck/env_check.h"
#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/progress_bar.h"
#include "forms/timer.h"
#include "run/install_run.h"
#include "run/run_driver.h"
#include "session/exit_code.h"
#include "ui/image_button.h"
#include "ui/install_flow.h"
#include "ui/main_form_shell.h"
#include "ui/msg_box.h"
#include "ui/window_services.h"

namespace setup {

class TMainForm : public TForm, public IRunDriver {
 public:
  // Builds the window from its layout, then runs FormCreate, which starts `run` with this window
  // as its driver. When the start-up ends the setup (no package, a declined question, a newer
  // installed version) the application is terminated on return. `run` and `shell` must outlive
  // the window.
  TMainForm(TInstallRun& run, IMainFormShell& shell, TWindowServices services);
  // FormDestroy. A worker that is still extracting (the application ended meanwhile) is told to
  // stop before its next file and waited for, since it reports to this window through the run;
  // its synchronised calls still run during the wait.
  ~TMainForm() override;

  // How the run ended so far (Cancelled until a path ends it).
  SetupExitCode ExitCode() const { return run_.ExitCode(); }

  InstallSession& Session() { return run_.Session(); }
  TInstallRun& Run() { return run_; }

  // Options page.
  TPanel PanelA{this};
  TImage ImgBK{&PanelA};
  TLabel L_OpenUrl{&PanelA};
  TImageButton btnMin{&PanelA};
  TImageButton btnInstall{&PanelA};
  TImageButton btnClose{&PanelA};
  TLabel L_Need{&PanelA};
  TLabel L_Free{&PanelA};
  TImageButton btnBrowse{&PanelA};
  TCheckBox CheckBox1{&PanelA};
  TEdit Edit1{&PanelA};
  // Progress page.
  TPanel PanelB{this};
  TImage ImgBK2{&PanelB};
  TImageButton btnToIcon{&PanelB};
  TLabel L_Progress{&PanelB};
  TImage Img01{&PanelB};
  TImage Img02{&PanelB};
  TLabel L_Info{&PanelB};
  TImageButton btnMin2{&PanelB};
  TImageButton btnClose2{&PanelB};
  TImage Img03{&PanelB};
  TProgressBar ProgressBar1{&PanelB};
  // Finish page.
  TPanel PanelC{this};
  TImage ImgBK3{&PanelC};
  TImageButton btnComplated{&PanelC};
  TImageButton btnMin3{&PanelC};
  TImageButton btnClose3{&PanelC};
  TCheckBox CheckBox2{&PanelC};
  // Slide show and automatic start.
  TTimer Timer1;
  TTimer Timer2;

  // Window state.
  uint64_t iFreeSize = 0;
  bool bCanClose = false;
  bool bSilent = false;            // the run is unattended ("/s"); this window then never shows
  bool bTrayIcon = false;          // the notification icon is shown
  int32_t iImgIndex = 0;           // slide counter of the progress page, never reset

  // Handlers.
  void FormCreate();
  void FormClose(TCloseAction& action);
  // True when the checks passed and the worker was started (now or before).
  bool btnInstallClick();
  void btnBrowseClick();
  void Edit1Change();
  void L_OpenUrlClick();
  void btnMinClick();
  void btnCloseClick();
  void btnToIconClick();
  void btnComplatedClick();
  void Timer1Timer();
  void Timer2Timer();
  void ImgBKMouseDown();
  // The worker's result, as its message's handler hands it to the run.
  void OnInstallResult(PackageResult code);
  void OnTrayNotify(uint32_t mouseMessage);

  // Page setup at creation, and the switch to the progress page.
  void SetupPages();
  void ShowProgressPage();

  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // IRunDriver.
  void Message(const std::u16string& text, RunMessage kind) override;
  bool ConfirmEarlierInstall(const std::u16string& question) override;
  PackageResult CheckEnvironment(InstallSession& session, WaitMode mode, const Seams& seams) override;
  std::optional<OptionsAnswer> OfferOptions(const OptionsOffer& offer) override;
  void ShowFolder(const std::u16string& folder) override;
  void FocusFolder() override;
  void ShowStatus(const std::u16string& text) override;
  void ShowProgress(int32_t percent) override;
  void AdvanceProgress(int delta) override;
  void ProcessMessages() override;
  void OfferPartner() override;
  std::optional<bool> OfferFinish() override;
  // Posts WM_PACKAGE_RESULT with wParam = the code and lParam = the handed-back package, whose
  // ownership travels with the message to the run (TInstallRun::OnWorkerResult).
  bool PostWorkerResult(PackageResult code, IPackageBytes* handedBack) override;
  void Step(const RunStep&) override {}
  void End(SetupExitCode code) override;

 private:
  // The client area, which every page fills, in pixels; the slide show's period.
  static constexpr int kClientWidth = 550;
  static constexpr int kClientHeight = 400;
  static constexpr uint32_t kSlideIntervalMs = 3000;

  // The controls' layout and pictures, timers and events (main_form_layout.cpp).
  void BuildLayout();
  void LoadPictures();

  TInstallRun& run_;
  IMainFormShell& shell_;
  TWindowServices services_;
};

}  // namespace setup
