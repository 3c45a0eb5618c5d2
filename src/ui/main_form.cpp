#include "ui/main_form.h"

#include "actions/registration.h"
#include "base/thread.h"
#include "forms/application.h"
#include "forms/region.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "ui/install_flow.h"
#include "ui/msg_box.h"

namespace setup {
namespace {

constexpr uint32_t kAutoStartDelayMs = 50;
// Finish: pause after each started program, in steps that keep the window responsive.
constexpr int kFinishPauseSteps = 20;
constexpr uint32_t kFinishPauseStepMs = 50;

}  // namespace

TMainForm::TMainForm(std::unique_ptr<InstallSession> session, const Seams& seams, IMainFormShell& shell,
                     TMainFormServices services)
    : session_(std::move(session)), seams_(seams), shell_(shell), services_(std::move(services)) {
  BuildLayout();
  FormCreate();
}

TMainForm::~TMainForm() {
  // FormDestroy. The worker goes first: it stops before its next file, and its deletion waits
  // for it (at most the file being written and the pause after it).
  if (worker_) {
    session_->StopThread = true;
    worker_->WaitFor();
    worker_.reset();
  }
  // Its result, if posted, will never be handled now: the lent stream is freed here.
  if (lentStream_ && resultPosted_.load(std::memory_order_acquire)) delete lentStream_;
  lentStream_ = nullptr;
  // A notification icon left by background mode goes with the window; the session, with its
  // stream and lists, goes with it too.
  if (bTrayIcon) shell_.RemoveTrayIcon(*this);
  bTrayIcon = false;
  ExecList.Clear();
}

// ---- Start-up ----

void TMainForm::FormCreate() {
  Caption = kMessageTitle;
  // The window exists from here on, with its caption: the environment check may post its result
  // to it while the wait window is open.
  HandleNeeded();

  InstallSession& session = *session_;
  const CommandLineOptions options = ParseCommandLine(session.sParam);
  bSilent = options.bSilent;
  sCmdPath = options.sCmdPath;

  session.ResStream = services_.loadPackage ? services_.loadPackage() : nullptr;
  if (!session.ResStream) {
    Message(kNoPackageMessage, MB_ID2);
    EndSetup(SetupExitCode::NoPackage);
    return;
  }

  PackageHeader header{};
  ReadPackageHeader(*session.ResStream, header);
  iNeedSize = header.UnpackedSize;
  L_Need.SetCaption(FormatSize(iNeedSize, shell_.DecimalSeparator()));

  if (services_.runWaitWindow) services_.runWaitWindow(*this, session, WaitMode::Detect, seams_);
  // The environment check may have reported a damaged package meanwhile, which ends the setup.
  if (Application().Terminated()) return;

  switch (DecideEarlierInstall(session.iCode, bSilent)) {
    case EarlierInstall::Ask:
      if (Message(EarlierInstallMessage(session.iCode), MB_ID5) != MsgBoxAnswer::Yes) {
        EndSetup(SetupExitCode::Declined);
        return;
      }
      break;
    case EarlierInstall::Refuse:
      Message(EarlierInstallMessage(session.iCode), MB_ID1);
      EndSetup(SetupExitCode::NewerVersionInstalled);
      return;
    case EarlierInstall::Proceed:
    case EarlierInstall::None:
      break;
  }

  if (session.iCode != INSTALL_NONE) {
    if (services_.runWaitWindow) services_.runWaitWindow(*this, session, WaitMode::Stop, seams_);
    if (Application().Terminated()) return;
  }

  SetupPages();

  session.InstallPath = DefaultInstallPath(sCmdPath, GetFilePath(kCsidlProgramFiles, seams_.folders));

  session.CreateLists();
  ExecList.Clear();

  if (session.iCode != INSTALL_NONE) {
    session.InstallPath = session.sOldPath;
    Timer2.SetInterval(kAutoStartDelayMs);
    Timer2.SetEnabled(true);
  }

  Edit1.SetText(session.InstallPath);

  // Unattended: the install button runs now, unless the automatic start into the earlier
  // installation's folder is armed (one worker per run). A failed check ends the unattended run
  // after its message instead of leaving a hidden window waiting.
  if (bSilent && ChooseStartRequest(session.iCode) == StartRequest::InstallButton) {
    if (!btnInstallClick()) EndSetup(InstallCheckExitCode(failedCheck_));
  }
}

void TMainForm::SetupPages() {
  PanelA.SetBounds(0, 0, kClientWidth, kClientHeight);
  PanelB.SetBounds(0, 0, kClientWidth, kClientHeight);
  PanelC.SetBounds(0, 0, kClientWidth, kClientHeight);
  L_Need.Transparent = true;
  L_Free.Transparent = true;
  L_OpenUrl.Transparent = true;
  PanelA.SetVisible(true);
  PanelB.SetVisible(false);
  PanelC.SetVisible(false);

  // Flatten the backgrounds: each picture is drawn onto one shared off-screen bitmap, which
  // then replaces it; only the transparent corner pixels, cut off by the region, can carry an
  // earlier picture.
  TBitmap flat(ImgBK2.Width(), ImgBK2.Height());
  for (TImage* bk : {&ImgBK, &ImgBK2, &ImgBK3}) {
    flat.Canvas().Draw(0, 0, bk->Picture.Bitmap());
    bk->Picture.Clear();
    bk->Picture.SetBitmap(flat);
  }

  SetClientSize(PanelA.Width(), PanelA.Height());
  // Client and window corners coincide for this borderless window.
  SetWindowRegion(CutCornerRegion(kClientWidth, kClientHeight, 0, 0));
}

void TMainForm::ShowProgressPage() {
  L_Info.Transparent = true;
  L_Progress.Transparent = true;
  PanelB.SetVisible(true);
  PanelA.SetVisible(false);
  PanelB.DoubleBuffered = true;
  Img01.SetVisible(true);
  Img02.SetVisible(false);
  Timer1.SetInterval(kSlideIntervalMs);
  Timer1.SetEnabled(true);
}

void TMainForm::StartWorker() {
  if (bWorkerStarted) return;
  bWorkerStarted = true;
  session_->StopThread = false;
  resultPosted_.store(false, std::memory_order_relaxed);
  lentStream_ = session_->ResStream.get();
  if (!services_.startWorker) return;
  try {
    worker_ = services_.startWorker(*session_, std::move(session_->ResStream), *this, seams_);
  } catch (...) {
    // No thread (or no memory for one): the package went with the failed start. The run ends as
    // a failed extraction, through the result handler like any other.
    lentStream_ = nullptr;
    if (!PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(PKG_DECODE_FAILED), 0))
      OnInstallResult(PKG_DECODE_FAILED);
  }
}

// ---- Options page ----

void TMainForm::Edit1Change() {
  const std::u16string text = Edit1.Text();
  iFreeSize = 0;
  L_Free.SetCaption(u"");
  if (text.empty()) return;
  const std::u16string drive = ExtractFileDrive(text);
  // A text without a drive has no disk to ask about (an empty name would mean the current one).
  if (drive.empty()) return;
  if (const OsValue<uint64_t> free = shell_.TotalFreeBytes(FreeSpaceRoot(text))) {
    iFreeSize = *free;
    L_Free.SetCaption(FormatSize(iFreeSize, shell_.DecimalSeparator()));
  }
}

bool TMainForm::btnInstallClick() {
  const OsValue<std::u16string> full = shell_.FullPathName(Edit1.Text(), kFullPathBuffer);
  const InstallCheck check =
      CheckInstall(CheckBox1.Checked(), iNeedSize, iFreeSize, full ? std::optional(*full) : std::nullopt);
  failedCheck_ = check;
  if (check != InstallCheck::Ok) {
    Message(InstallCheckMessage(check), MB_ID1);
    if (check == InstallCheck::BadFolder) Edit1.SetFocus();
    return false;
  }
  SetInstallPath(*full);
  ShowProgressPage();
  StartWorker();
  return true;
}

void TMainForm::SetInstallPath(const std::u16string& folder) {
  session_->InstallPath = NormaliseInstallPath(folder);
  Edit1.SetText(session_->InstallPath);
}

void TMainForm::btnBrowseClick() {
  const std::optional<std::u16string> folder = shell_.BrowseForFolder(kBrowsePrompt);
  if (folder && !folder->empty()) SetInstallPath(*folder);
}

void TMainForm::L_OpenUrlClick() { shell_.OpenUrl(ToAnsi(services_.agreementUrl)); }

void TMainForm::btnMinClick() { Application().Minimize(); }

void TMainForm::btnCloseClick() {
  exitCode_ = SetupExitCode::Cancelled;
  bCanClose = true;
  Close();
}

void TMainForm::FormClose(TCloseAction& action) {
  if (!bCanClose) action = TCloseAction::caNone;
}

void TMainForm::ImgBKMouseDown() { StartSystemMove(); }

// ---- Progress page ----

void TMainForm::Timer1Timer() {
  const int32_t k = iImgIndex % 3;
  iImgIndex = k;
  Img01.SetVisible(k == 0);
  Img02.SetVisible(k == 1);
  Img03.SetVisible(k == 2);
  ++iImgIndex;
}

void TMainForm::Timer2Timer() {
  Timer2.SetEnabled(false);
  ShowProgressPage();
  StartWorker();
}

void TMainForm::btnToIconClick() {
  Hide();
  if (!bTrayIcon) bTrayIcon = shell_.AddTrayIcon(*this, ToAnsi(kMessageTitle)).ok();
  // Without an icon nothing could bring the window back: it stays in view.
  if (!bTrayIcon) Show();
}

void TMainForm::OnTrayNotify(uint32_t mouseMessage) {
  if (!IsTrayRestoreClick(mouseMessage)) return;
  shell_.RemoveTrayIcon(*this);
  bTrayIcon = false;
  Show();
  Invalidate();
  Update();
  Application().ProcessMessages();
}

void TMainForm::OnInstallResult(PackageResult code) {
  session_->StopThread = true;
  const ResultReaction reaction = ReactToResult(code);
  if (reaction.success) {
    ActionContext context{*session_, *this, ExecList, seams_};
    if (services_.installActions) services_.installActions(context);
    if (services_.saveUninstallData) services_.saveUninstallData(*session_, seams_);
    if (services_.writeUninstallInfo) services_.writeUninstallInfo(*session_, seams_);
    return;
  }
  // The environment check reports a damaged package while its wait window is up, and that window
  // stays on top of every other: it goes first, or it would cover the message.
  for (TForm* form : Application().Forms())
    if (form != this && form->StayOnTop && form->Visible()) form->Hide();
  // A failure that came after files were written (the worker ended early) keeps the record of
  // those files, so the uninstaller can remove them. A failure before the first file leaves the
  // manifest of an earlier installation in the same folder as it is.
  if (HoldsExtractedFiles(session_->FileList.get()) && services_.saveUninstallData)
    services_.saveUninstallData(*session_, seams_);
  Message(reaction.message, MB_ID2);
  EndSetup(reaction.exitCode);
}

// ---- Finish page ----

void TMainForm::btnComplatedClick() {
  if (finishing_) return;
  finishing_ = true;
  Application().ProcessMessages();
  btnComplated.SetEnabled(false);
  ActionContext context{*session_, *this, ExecList, seams_};
  for (int i = 0; i < ExecList.Count(); ++i) {
    const std::u16string entry = ExecList[i];
    if (services_.doWinExec) services_.doWinExec(context, entry);
    for (int step = 0; step < kFinishPauseSteps; ++step) {
      seams_.clock.Sleep(kFinishPauseStepMs);
      Application().ProcessMessages();
    }
  }
  if (CheckBox2.Checked()) {
    const std::u16string partner = session_->InstallPath + u"Pellinor\\PellinorSetup.exe";
    if (seams_.files.FileExists(partner)) seams_.processes.StartProgram(partner);
  }
  EndSetup(SetupExitCode::Installed);
}

void TMainForm::EndSetup(SetupExitCode code) {
  exitCode_ = code;
  bCanClose = true;
  Close();
  Application().Terminate();
}

MsgBoxAnswer TMainForm::Message(const std::u16string& text, MsgBoxKind kind) {
  if (!services_.msgBox) return MsgBoxAnswer::None;
  return services_.msgBox(text, kMessageTitle, kind);
}

// ---- Messages and views ----

intptr_t TMainForm::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
  if (msg == WM_PACKAGE_RESULT) {
    handled = true;
    // The worker's last reports were queued before its result: they are shown first, whatever
    // order this window's messages came in.
    CheckSynchronize();
    // The worker's result brings back the stream it was lent.
    if (lentStream_ && lParam == reinterpret_cast<intptr_t>(lentStream_)) {
      session_->ResStream.reset(lentStream_);
      lentStream_ = nullptr;
      // Posting was its last act: it is ending, if not ended.
      if (worker_) worker_->WaitFor();
      worker_.reset();
    }
    OnInstallResult(static_cast<PackageResult>(static_cast<int32_t>(wParam)));
    return 0;
  }
  if (msg == WM_TRAY_NOTIFY) {
    handled = true;
    OnTrayNotify(static_cast<uint32_t>(lParam));
    return 0;
  }
  return TForm::HandleMessage(msg, wParam, lParam, handled);
}

void TMainForm::ShowStatus(const std::u16string& status) {
  L_Info.SetCaption(status);
  Update();
}

void TMainForm::ShowProgress(int32_t progress) {
  ProgressBar1.SetPosition(progress);
  L_Progress.SetCaption(IntToText(progress) + u"%");
}

void TMainForm::PostResult(DecodeResult result) {
  const intptr_t stream = reinterpret_cast<intptr_t>(result.ResStream.get());
  // Once posted, the message owns the stream; a refused post leaves it to be freed here.
  if (PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(result.code), stream)) {
    result.ResStream.release();
    resultPosted_.store(true, std::memory_order_release);
  }
}

void TMainForm::SetStatus(const std::u16string& text) {
  L_Info.SetCaption(text);
  Update();
}

void TMainForm::AdvanceProgress(int delta) { ProgressBar1.SetPosition(ProgressBar1.Position() + delta); }

void TMainForm::ProcessMessages() { Application().ProcessMessages(); }

void TMainForm::ShowPartnerOption() {
  CheckBox2.SetChecked(true);
  CheckBox2.SetVisible(true);
}

void TMainForm::ShowFinishPage() {
  PanelC.SetVisible(true);
  PanelB.SetVisible(false);
  if (CheckBox2.Visible()) CheckBox2.Invalidate();
}

}  // namespace setup
