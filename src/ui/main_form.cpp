#include "ui/main_form.h"

#include <atomic>
#include <memory>

#include "forms/application.h"
#include "forms/region.h"
#include "base/thread.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "run/install_rules.h"

namespace setup {
namespace {

constexpr uint32_t kAutoStartDelayMs = 50;

}  // namespace

TMainForm::TMainForm(TInstallRun& run, IMainFormShell& shell, TWindowServices services)
    : run_(run), shell_(shell), services_(std::move(services)) {
  BuildLayout();
  FormCreate();
}

TMainForm::~TMainForm() {
  // FormDestroy. The worker goes first: it stops before its next file, and its deletion waits
  // for it (at most the file being written and the pause after it). A result it posted and this
  // window never handled is freed by the run.
  run_.StopWorker();
  // A notification icon left by background mode goes with the window.
  if (bTrayIcon) shell_.RemoveTrayIcon(*this);
  bTrayIcon = false;
}

// ---- Start-up ----

void TMainForm::FormCreate() {
  Caption = kMessageTitle;
  bSilent = run_.Options().bSilent;
  // The window exists from here on, with its caption: the environment check's wait window is
  // shown over it.
  HandleNeeded();
  run_.Start(*this);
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

// ---- Options page ----

void TMainForm::Edit1Change() {
  const std::optional<uint64_t> free = run_.SetFolder(Edit1.Text());
  iFreeSize = free.value_or(0);
  L_Free.SetCaption(free ? FormatSize(*free, shell_.DecimalSeparator()) : u"");
}

bool TMainForm::btnInstallClick() {
  return run_.Install(CheckBox1.Checked()) == InstallCheck::Ok && run_.WorkerStarted();
}

void TMainForm::btnBrowseClick() {
  const std::optional<std::u16string> folder = shell_.BrowseForFolder(kBrowsePrompt);
  if (folder && !folder->empty()) run_.ChooseFolder(*folder);
}

void TMainForm::L_OpenUrlClick() { shell_.OpenUrl(ToAnsi(services_.agreementUrl)); }

void TMainForm::btnMinClick() { Application().Minimize(); }

void TMainForm::btnCloseClick() {
  run_.Cancel();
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
  run_.StartAutomatic();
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

void TMainForm::OnInstallResult(PackageResult code) { run_.OnWorkerResult(code, nullptr); }

// ---- Finish page ----

void TMainForm::btnComplatedClick() {
  if (run_.Ended()) return;
  btnComplated.SetEnabled(false);
  run_.Finish(CheckBox2.Checked());
}

// ---- The run's driver ----

void TMainForm::Message(const std::u16string& text, RunMessage kind) { services_.Message(text, kind); }

bool TMainForm::ConfirmEarlierInstall(const std::u16string& question) {
  return services_.msgBox && services_.msgBox(question, kMessageTitle, MB_ID5, std::nullopt) == MsgBoxAnswer::Yes;
}

PackageResult TMainForm::CheckEnvironment(InstallSession& session, WaitMode mode, const Seams& seams) {
  return services_.CheckEnvironment(*this, session, mode, seams);
}

std::optional<OptionsAnswer> TMainForm::OfferOptions(const OptionsOffer& offer) {
  L_Need.SetCaption(FormatSize(offer.needBytes, shell_.DecimalSeparator()));
  SetupPages();
  if (offer.automaticStart) {
    Timer2.SetInterval(kAutoStartDelayMs);
    Timer2.SetEnabled(true);
  }
  Edit1.SetText(offer.folder);
  return std::nullopt;
}

void TMainForm::ShowFolder(const std::u16string& folder) { Edit1.SetText(folder); }

void TMainForm::FocusFolder() { Edit1.SetFocus(); }

void TMainForm::ShowStatus(const std::u16string& text) {
  L_Info.SetCaption(text);
  Update();
}

void TMainForm::ShowProgress(int32_t percent) {
  ProgressBar1.SetPosition(percent);
  L_Progress.SetCaption(IntToText(percent) + u"%");
}

void TMainForm::AdvanceProgress(int delta) { ProgressBar1.SetPosition(ProgressBar1.Position() + delta); }

void TMainForm::ProcessMessages() { Application().ProcessMessages(); }

void TMainForm::OfferPartner() {
  CheckBox2.SetChecked(true);
  CheckBox2.SetVisible(true);
}

std::optional<bool> TMainForm::OfferFinish() {
  PanelC.SetVisible(true);
  PanelB.SetVisible(false);
  if (CheckBox2.Visible()) CheckBox2.Invalidate();
  return std::nullopt;
}

bool TMainForm::PostWorkerResult(PackageResult code, IPackageBytes* handedBack) {
  return PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(code), reinterpret_cast<intptr_t>(handedBack));
}

void TMainForm::End(SetupExitCode) {
  bCanClose = true;
  Close();
  Application().Terminate();
}

// ---- Messages ----

intptr_t TMainForm::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
  if (msg == WM_PACKAGE_RESULT) {
    handled = true;
    // The worker's last reports were queued before its result: they are shown first, whatever
    // order this window's messages came in.
    CheckSynchronize();
    run_.OnWorkerResult(static_cast<PackageResult>(static_cast<int32_t>(wParam)),
                        reinterpret_cast<IPackageBytes*>(lParam));
    return 0;
  }
  if (msg == WM_TRAY_NOTIFY) {
    handled = true;
    OnTrayNotify(static_cast<uint32_t>(lParam));
    return 0;
  }
  return TForm::HandleMessage(msg, wParam, lParam, handled);
}

}  // namespace setup
