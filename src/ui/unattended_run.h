// TUnattendedRun: the driver of an unattended run ("/s"). It shows no page: the options page is
// answered at once with the command line's folder (or the default) and the agreement given, the
// question about an earlier installation is answered Yes unseen (an upgrade starts by itself
// 50 ms later, into the earlier folder), the finish starts the queued
// programs and the partner's setup when it is offered. Its messages are the setup's message box,
// as in an interactive run, except that nobody need close them: each closes by itself after
// kUnattendedMessageSeconds with its OK, and the run goes on to its end and exit code. The
// environment check shows its wait window.
//
// It is a form that is never shown: the worker's result comes back to the main thread as a
// posted WM_PACKAGE_RESULT, as it does to the main window, and the message box and the wait window
// have an owner.
#pragma once

#include <optional>
#include <string>

#include "forms/form.h"
#include "forms/timer.h"
#include "run/install_run.h"
#include "run/run_driver.h"
#include "ui/window_services.h"

namespace setup {

// How long a message of an unattended run stays up, in seconds (a countdown in the box).
constexpr uint32_t kUnattendedMessageSeconds = 30;

class TUnattendedRun : public TForm, public IRunDriver {
 public:
  // Starts `run` at once with this driver; when it ends the application is terminated. `run` must
  // outlive this object.
  TUnattendedRun(TInstallRun& run, TWindowServices services);
  // A worker still running (the application ended meanwhile) is stopped and waited for.
  ~TUnattendedRun() override;

  SetupExitCode ExitCode() const { return run_.ExitCode(); }

  // IRunDriver.
  void Message(const std::u16string& text, RunMessage kind) override;
  bool ConfirmEarlierInstall(const std::u16string&) override { return true; }
  PackageResult CheckEnvironment(InstallSession& session, WaitMode mode, const Seams& seams) override;
  std::optional<OptionsAnswer> OfferOptions(const OptionsOffer& offer) override;
  void ShowFolder(const std::u16string&) override {}
  void FocusFolder() override {}
  void ShowProgressPage() override {}
  void ShowStatus(const std::u16string&) override {}
  void ShowProgress(int32_t) override {}
  void AdvanceProgress(int) override {}
  void ProcessMessages() override;
  void OfferPartner() override {}
  std::optional<bool> OfferFinish() override { return true; }
  bool PostWorkerResult(PackageResult code, IPackageBytes* handedBack) override;
  void Step(const RunStep&) override {}
  void End(SetupExitCode code) override;

  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override;

 private:
  TInstallRun& run_;
  // The automatic start into an earlier installation's folder, 50 ms after the start-up, as the
  // main window's.
  TTimer autoStart_;
  TWindowServices services_;
};

}  // namespace setup
