// The environment check: finds an earlier installation of the product and compares its version
// with the package's (detect mode), or asks the running product to shut down (stop mode). It
// runs on the worker TMyThread while the wait window (wait_form.h) animates.
//
// Results go into the install session: iCode and sOldPath, written by the worker before it sets
// the done flag with release ordering; the wait window's timer reads the flag with acquire
// ordering and only then does the main thread look at the results. The worker touches no control:
// its one message to the main window is posted through EnvCheckEnv.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forms/thread.h"
#include "package/package.h"
#include "session/install_session.h"
#include "settings/setup_key.h"

namespace setup {

class IRegistry;
class IFileSystem;
class IProcesses;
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

// What the check uses of the system; tests hand in fakes.
struct EnvCheckEnv {
  IRegistry* registry = nullptr;
  IFileSystem* files = nullptr;
  IProcesses* processes = nullptr;
  // Posts WM_PACKAGE_RESULT with this code (wParam) and lParam 0 to the main window.
  std::function<void(PackageResult code)> postResult;
  // Sleeps this many milliseconds.
  std::function<void(uint32_t ms)> sleep;
};

// The real system seams; results are posted to `mainWindow` (nothing is posted when it is null).
EnvCheckEnv SystemEnvCheckEnv(TForm* mainWindow);

// Why detection ended.
enum class DetectResult {
  NotInstalled,  // key or "InstallPath" missing or unreadable: iCode and sOldPath untouched
  BadHeader,     // package mark wrong: sOldPath set, PKG_BAD_HEADER posted, iCode untouched
  Compared,      // sOldPath and iCode set
};

// Detect mode without the done flag: reads the install folder into the session's sOldPath, the
// package version from its ResStream's header (a missing ResStream counts as a wrong mark), the
// installed version from the settings file in sOldPath, and sets iCode.
DetectResult DetectInstallation(InstallSession& session, const EnvCheckEnv& env);

// Stop mode without the done flag: starts "QnSvcMgr.exe" and "QnTray.exe" of the folder
// sOldPath, hidden and not waited for, each only if its file exists, then sleeps kStopPauseMs
// whatever happened. Returns how many starts were requested.
constexpr uint32_t kStopPauseMs = 2000;
int StopRunningProduct(const InstallSession& session, const EnvCheckEnv& env);

// The worker's whole job: stop mode when mode is WaitMode::Stop, detect otherwise; then sets
// `bCheckDone` (release) as its very last step. The flag is set even when the job fails with an
// exception, so the wait window always closes.
void RunEnvironmentCheck(WaitMode mode, InstallSession& session, const EnvCheckEnv& env,
                         std::atomic<bool>& bCheckDone);

// The worker: created running, frees itself when done (free on terminate); the creator keeps
// no usable reference. Runs RunEnvironmentCheck(mode, session, env, *bCheckDone). The done flag
// is shared with the wait window, so the worker's last store stays valid even if that window has
// gone meanwhile (the application was terminated during the check); the session must outlive
// every step before that store.
class TMyThread : public TThread {
 public:
  TMyThread(WaitMode mode, InstallSession& session, EnvCheckEnv env,
            std::shared_ptr<std::atomic<bool>> bCheckDone);

 protected:
  void Execute() override;

 private:
  const WaitMode mode_;
  InstallSession& session_;
  EnvCheckEnv env_;
  std::shared_ptr<std::atomic<bool>> bCheckDone_;
};

}  // namespace setup
