// IRunDriver: everything an install run asks of whoever runs it, and everything it reports.
// The main window (pages, message box, tray), the unattended run ("/s") and packtool's plan
// implement it; the run (install_run.h) holds the sequence, a driver holds none.
//
// Threads: Step may be called on the extraction worker's thread (the files it writes) as well as
// on the main thread; PostWorkerResult is called on the worker. Every other call comes on the
// main thread, from inside a call the driver made into the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "envcheck/env_check.h"
#include "package/package.h"
#include "platform/seams.h"
#include "session/package_bytes.h"
#include "run/run_step.h"
#include "session/exit_code.h"
#include "session/install_session.h"

namespace setup {

// The kinds of message the run shows, with the message box kinds the window gives them.
enum class RunMessage {
  Warning,   // a check the user can correct (one OK button)
  Error,     // the run ends after it (one OK button)
};

// What the options page offers, and how the run goes on from it.
struct OptionsOffer {
  std::u16string folder;    // the install folder proposed (with its trailing backslash)
  uint64_t needBytes = 0;   // the package's unpacked size
  // An earlier installation's folder: the run starts by itself into it (StartAutomatic), the
  // folder and the agreement are not asked for.
  bool automaticStart = false;
};

// The answer to the options page given at once (unattended): the folder text and the agreement.
struct OptionsAnswer {
  std::u16string folder;
  bool agreed = true;
};

class IRunDriver {
 public:
  virtual ~IRunDriver() = default;

  // A message; returns when it has been read (or at once, where nobody reads).
  virtual void Message(const std::u16string& text, RunMessage kind) = 0;
  // The question about an earlier installation (`question`); true to go on.
  virtual bool ConfirmEarlierInstall(const std::u16string& question) = 0;
  // Runs the environment check in `mode` on `session` (the wait window, or directly), and returns
  // the package result the check reported (PKG_BAD_HEADER for a package without its mark), or
  // PKG_OK.
  virtual PackageResult CheckEnvironment(InstallSession& session, WaitMode mode, const Seams& seams) = 0;

  // The options page. An answer given here is taken at once; nothing means the answer comes
  // later, through TInstallRun::SetFolder and Install (or StartAutomatic for an automatic start).
  virtual std::optional<OptionsAnswer> OfferOptions(const OptionsOffer& offer) = 0;
  // The install folder, normalised, to show in place of the one typed.
  virtual void ShowFolder(const std::u16string& folder) = 0;
  // A folder check failed with the message just shown: the folder should be corrected.
  virtual void FocusFolder() = 0;
  // The progress page, its status line, its bar (absolute, 0..100) and its bar's steps.
  virtual void ShowProgressPage() = 0;
  virtual void ShowStatus(const std::u16string& text) = 0;
  virtual void ShowProgress(int32_t percent) = 0;
  virtual void AdvanceProgress(int delta) = 0;
  // Lets the windows process what is waiting (long steps on the main thread).
  virtual void ProcessMessages() = 0;
  // The partner program's setup is offered on the finish page (ticked).
  virtual void OfferPartner() = 0;
  // The finish page. An answer given here (whether the partner's setup is to start) finishes at
  // once; nothing means the answer comes later, through TInstallRun::Finish.
  virtual std::optional<bool> OfferFinish() = 0;

  // Worker thread, its last act: hand the result `code` to the main thread without waiting, where
  // the driver gives it, with `handedBack`, to TInstallRun::OnWorkerResult. True: handed over, and
  // the package travels with it (the run frees it if it never arrives); false: not handed over,
  // the run frees the package at once.
  virtual bool PostWorkerResult(PackageResult code, IPackageBytes* handedBack) = 0;

  // One observable step (see the thread rule above).
  virtual void Step(const RunStep& step) = 0;
  // The run ended with `code` (after its RunEnded step): close what shows it.
  virtual void End(SetupExitCode code) = 0;
};

}  // namespace setup
