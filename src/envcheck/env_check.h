// The environment check: finds an earlier installation of the product and compares its version
// with the package's (detect mode), or asks the running product to shut down (stop mode). It
// runs on the worker TMyThread while the wait window (wait_form.h) animates.
//
// Results go into the install session: iCode and sOldPath, written by the worker before it sets
// the done flag with release ordering; the wait window's timer reads the flag with acquire
// ordering and only then does the main thread look at the results. The worker touches no control:
// its one message to the main window is posted through a PostResultFn.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/thread.h"
#include "package/package.h"
#include "platform/seams.h"
#include "session/install_session.h"
#include "settings/setup_key.h"

namespace setup {

class TForm;

// Mode of the wait window being shown, with the system's numbers: Stop stops the running
// product, any other value (the main window passes Detect) detects.
enum class WaitMode : int32_t {
  Detect = 1,
  Stop = 2,
};

// The install folder (kInstallPathValue of the setup key, settings/setup_key.h) is read into a
// buffer of this many bytes; a longer value fails to read, as RegQueryValueExA fails with
// ERROR_MORE_DATA.
constexpr size_t kInstallPathBufferSize = 260;

// Hands a result code to the main window; called on the worker.
using PostResultFn = std::function<void(PackageResult code)>;

// Posts WM_PACKAGE_RESULT with the code (wParam) and lParam 0 to `mainWindow`; posts nothing when
// it is null.
PostResultFn PostToWindow(TForm* mainWindow);

// Why detection ended.
enum class DetectResult {
  NotInstalled,  // key or "InstallPath" missing, unreadable or not an absolute folder (the
                 // file-system seam's IsAbsolutePath): iCode and sOldPath untouched
  BadHeader,     // package mark wrong: sOldPath set, PKG_BAD_HEADER posted, iCode untouched
  Compared,      // sOldPath and iCode set
};

// Detect mode without the done flag: reads the install folder (registry seam) into the session's
// sOldPath (a trailing backslash added when it ends without a separator), the package version
// from its ResStream's header (a missing ResStream counts as a wrong mark), the installed version
// from the settings file in sOldPath, and sets iCode. A wrong mark is handed to `postResult`.
DetectResult DetectInstallation(InstallSession& session, const Seams& seams, const PostResultFn& postResult);

// Stop mode without the done flag: starts "QnSvcMgr.exe" and "QnTray.exe" of the folder
// sOldPath, hidden and not waited for, each only if its file exists, then pauses kStopPauseMs
// (the clock seam) whatever happened. Returns how many starts were requested.
constexpr uint32_t kStopPauseMs = 2000;
int StopRunningProduct(const InstallSession& session, const Seams& seams);

// The worker's whole job: stop mode when mode is WaitMode::Stop, detect otherwise; then sets
// `bCheckDone` (release) as its very last step. The flag is set even when the job fails with an
// exception, so the wait window always closes.
void RunEnvironmentCheck(WaitMode mode, InstallSession& session, const Seams& seams, const PostResultFn& postResult,
                         std::atomic<bool>& bCheckDone);

// The worker: created running, frees itself when done (free on terminate); the creator keeps
// no usable reference. Runs RunEnvironmentCheck(mode, session, seams, postResult, *bCheckDone).
// The done flag is shared with the wait window, so the worker's last store stays valid even if
// that window has gone meanwhile (the application was terminated during the check); the session
// must outlive every step before that store, the seams the whole run.
class TMyThread : public TThread {
 public:
  TMyThread(WaitMode mode, InstallSession& session, const Seams& seams, PostResultFn postResult,
            std::shared_ptr<std::atomic<bool>> bCheckDone);

 protected:
  void Execute() override;

 private:
  const WaitMode mode_;
  InstallSession& session_;
  const Seams seams_;
  const PostResultFn postResult_;
  std::shared_ptr<std::atomic<bool>> bCheckDone_;
};

}  // namespace setup
