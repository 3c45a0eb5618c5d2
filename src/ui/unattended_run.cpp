/*
 * Drives an install run without a user: a hidden form answers the run's questions itself and
 * passes messages and the environment check to the window services. Worker results travel through
 * PostWorkerResult's posted message to HandleMessage, which hands them to the run.
 */
#include "ui/unattended_run.h"

#include <atomic>
#include <memory>

#include "forms/application.h"
#include "base/thread.h"
#include "run/install_rules.h"

namespace setup {

TUnattendedRun::TUnattendedRun(TInstallRun& run, TWindowServices services)
    : run_(run), services_(std::move(services)) {
  Caption = kMessageTitle;
  // The window must exist before the run starts, because worker results are posted to it.
  HandleNeeded();
  run_.Start(*this);
}

TUnattendedRun::~TUnattendedRun() { run_.StopWorker(); }

void TUnattendedRun::Message(const std::u16string& text, RunMessage kind) {
  services_.Message(text, kind, kUnattendedMessageSeconds);
}

PackageResult TUnattendedRun::CheckEnvironment(InstallSession& session, WaitMode mode, const Seams& seams) {
  return services_.CheckEnvironment(*this, session, mode, seams);
}

std::optional<OptionsAnswer> TUnattendedRun::OfferOptions(const OptionsOffer& offer) {
  if (offer.automaticStart) {
    autoStart_.OnTimer = [this](TTimer*) {
      // Timers repeat, so this one is switched off before the start, which may itself process
      // messages.
      autoStart_.SetEnabled(false);
      run_.StartAutomatic();
    };
    autoStart_.SetInterval(50);
    autoStart_.SetEnabled(true);
    return std::nullopt;
  }
  // The agreement box is ticked unless the user unticks it; nobody does here.
  return OptionsAnswer{offer.folder, true};
}

void TUnattendedRun::ProcessMessages() { Application().ProcessMessages(); }

bool TUnattendedRun::PostWorkerResult(PackageResult code, IPackageBytes* handedBack) {
  return PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(code), reinterpret_cast<intptr_t>(handedBack));
}

void TUnattendedRun::End(SetupExitCode) { Application().Terminate(); }

intptr_t TUnattendedRun::HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) {
  if (msg == WM_PACKAGE_RESULT) {
    handled = true;
    // Runs calls the worker has queued for this thread before its result is handled.
    CheckSynchronize();
    // Narrowing to 32 bits first restores the sign of a negative code.
    run_.OnWorkerResult(static_cast<PackageResult>(static_cast<int32_t>(wParam)),
                        reinterpret_cast<IPackageBytes*>(lParam));
    return 0;
  }
  return TForm::HandleMessage(msg, wParam, lParam, handled);
}

}  // namespace setup
