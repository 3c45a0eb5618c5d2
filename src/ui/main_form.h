// TMainForm: the setup's borderless, skinned main window of three pages (options, progress,
// finish) and the install flow it drives: start-up, folder choice and checks, the extraction
// worker, the reaction to its result, the finish and the background (tray) mode.
//
// Window-free decisions live in install_flow.h. What this class needs from the system comes
// through the seams and the shell it is given, what it needs from the rest of the setup through
// TMainFormServices, so the whole flow runs headless in native tests with fakes and for real on
// Windows with the system's seams and TMainFormServices::Standard(). The window owns the install
// session and hands it, with the seams, to the environment check, the extraction worker and the
// install actions.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "actions/action_context.h"
#include "base/string_list.h"
#include "base/thread.h"
#include "envcheck/env_check.h"
#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/panel.h"
#include "forms/progress_bar.h"
#include "forms/timer.h"
#include "package/decode_thread.h"
#include "platform/seams.h"
#include "session/exit_code.h"
#include "session/install_session.h"
#include "ui/image_button.h"
#include "ui/install_flow.h"
#include "ui/main_form_shell.h"
#include "ui/msg_box.h"

namespace setup {

// The parts of the setup that the main window drives. Each is handed the seams it works with.
struct TMainFormServices {
  // The package the setup carries, for the session's ResStream; null when it carries none.
  std::function<std::unique_ptr<IPackageBytes>()> loadPackage;
  // Creates the wait window over `owner` (the main window, receiver of its posted result) in
  // `mode` on `session`, shows it modally and destroys it.
  std::function<void(TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams)> runWaitWindow;
  // Starts the extraction worker on `session`, lending it `package` (the session's ResStream),
  // reporting to `view`; the package comes back with the result (IDecodeView::PostResult). Returns
  // the running worker, which the window deletes when it is destroyed (the deletion waits for
  // the run to end: it calls WaitFor first), or null when nothing runs that the window must wait
  // for. Throws when no worker can be started.
  std::function<std::unique_ptr<TThread>(InstallSession& session, std::unique_ptr<IPackageBytes> package,
                                         IDecodeView& view, const Seams& seams)>
      startWorker;
  // The skinned message box; returns the answer.
  std::function<MsgBoxAnswer(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind)> msgBox;
  // Registration after a successful extraction.
  std::function<void(ActionContext&)> installActions;
  std::function<void(const InstallSession&, const Seams&)> saveUninstallData;
  std::function<void(const InstallSession&, const Seams&)> writeUninstallInfo;
  // Starts one ExecList entry (WINEXEC arguments).
  std::function<void(ActionContext&, const std::u16string& arguments)> doWinExec;
  // Address of the licence agreement page.
  std::u16string agreementUrl;

  // The setup's own parts: the package resource, the wait window, the worker, the message box,
  // the registration and the program starts.
  static TMainFormServices Standard();
};

class TMainForm : public TForm, public IDecodeView, public IInstallView {
 public:
  // Takes over `session` (never null; its sParam holds the command line's parameter part), builds
  // the window from its layout, then runs FormCreate (the start-up sequence). When the start-up
  // ends the setup (no package, a declined question, a newer installed version, a failed
  // unattended check) the application is terminated on return. `seams` and `shell` must outlive
  // the window.
  TMainForm(std::unique_ptr<InstallSession> session, const Seams& seams, IMainFormShell& shell,
            TMainFormServices services);
  // FormDestroy. A worker that is still extracting (the application ended meanwhile) is told to
  // stop before its next file and waited for, since it writes into the session and reports to
  // this window; its synchronised calls still run during the wait.
  ~TMainForm() override;

  // How the run ended so far: set by every path that ends the setup (Cancelled until one does).
  SetupExitCode ExitCode() const { return exitCode_; }

  InstallSession& Session() { return *session_; }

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

  // Flow state.
  uint64_t iNeedSize = 0;
  uint64_t iFreeSize = 0;
  bool bCanClose = false;
  bool bSilent = false;
  std::u16string sCmdPath;
  bool bTrayIcon = false;          // the notification icon is shown
  bool bWorkerStarted = false;     // one extraction worker per run
  int32_t iImgIndex = 0;           // slide counter of the progress page, never reset
  TStringList ExecList;

  // Handlers.
  void FormCreate();
  void FormClose(TCloseAction& action);
  // True when the checks passed and the worker was started.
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
  void OnInstallResult(PackageResult code);
  void OnTrayNotify(uint32_t mouseMessage);
  void SetInstallPath(const std::u16string& folder);

  // Page setup at creation, and the switch to the progress page.
  void SetupPages();
  void ShowProgressPage();

  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;

  // IDecodeView. PostResult posts WM_PACKAGE_RESULT with wParam = the code and lParam = the
  // handed-back stream, whose ownership travels with the message: the window's handler adopts it
  // into the session (only the stream it lent; any other lParam, such as the environment check's
  // 0, adopts nothing). If the post fails, the stream is freed here; a result still queued when
  // the window is destroyed is dropped, and the window frees the stream it lent.
  void ShowStatus(const std::u16string& status) override;
  void ShowProgress(int32_t progress) override;
  void PostResult(DecodeResult result) override;

  // IInstallView.
  void SetStatus(const std::u16string& text) override;
  void AdvanceProgress(int delta) override;
  void ProcessMessages() override;
  void ShowPartnerOption() override;
  void ShowFinishPage() override;
  bool IsSilent() const override { return bSilent; }
  void Finish() override { btnComplatedClick(); }

 private:
  // The client area, which every page fills, in pixels; the slide show's period.
  static constexpr int kClientWidth = 550;
  static constexpr int kClientHeight = 400;
  static constexpr uint32_t kSlideIntervalMs = 3000;

  // The controls' layout and pictures, timers and events (main_form_layout.cpp).
  void BuildLayout();
  void LoadPictures();
  void StartWorker();
  // Ends the setup with `code`: closing permitted, window closed, application terminated.
  void EndSetup(SetupExitCode code);
  MsgBoxAnswer Message(const std::u16string& text, MsgBoxKind kind);

  std::unique_ptr<InstallSession> session_;
  const Seams seams_;
  IMainFormShell& shell_;
  TMainFormServices services_;
  bool finishing_ = false;
  // The package lent to the running worker, compared with a result message's lParam; owned by
  // the worker, then by its posted result message.
  IPackageBytes* lentStream_ = nullptr;
  // The worker's result message was posted (set on the worker, read once it has ended).
  std::atomic<bool> resultPosted_{false};
  std::unique_ptr<TThread> worker_;
  SetupExitCode exitCode_ = SetupExitCode::Cancelled;
  InstallCheck failedCheck_ = InstallCheck::Ok;  // of the last install button press
};

}  // namespace setup
