// The environment check: finds an earlier installation of the product and compares its version
// with the package's (detect mode), or asks the running product to shut down (stop mode). It
// runs on the worker TMyThread while the wait window (wait_form.h) animates.
//
// Results go through the shared state: iCode and sOldPath (startup/shared_state.h), written by
// the worker before it sets bCheckDone with release ordering; the wait window's timer reads the
// flag with acquire ordering and only then does the main thread look at the results. The worker
// touches no control: its one message to the main window is posted through EnvCheckEnv.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "forms/thread.h"
#include "settings/setup_key.h"

namespace setup {

class IRegistry;
class IFileSystem;
class IProcesses;
class TForm;

// Mode of the wait window being shown: kWaitModeStop stops the running product, any other value
// (the main window passes kWaitModeDetect) detects. Written by the wait window's constructor
// before the worker exists, read by the worker.
constexpr int32_t kWaitModeDetect = 1;
constexpr int32_t kWaitModeStop = 2;
extern int32_t iWaitMode;

// The worker has finished. Cleared by the wait window at creation, set by the worker as its very
// last step (release), read and cleared by the wait window's timer (acquire).
extern std::atomic<bool> bCheckDone;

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
  std::function<void(int32_t code)> postResult;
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

// Detect mode without the done flag: reads the install folder into sOldPath, the package version
// from ResStream's header (a missing ResStream counts as a wrong mark), the installed version
// from the settings file in sOldPath, and sets iCode.
DetectResult DetectInstallation(const EnvCheckEnv& env);

// Stop mode without the done flag: starts "QnSvcMgr.exe" and "QnTray.exe" of the folder
// sOldPath, hidden and not waited for, each only if its file exists, then sleeps kStopPauseMs
// whatever happened. Returns how many starts were requested.
constexpr uint32_t kStopPauseMs = 2000;
int StopRunningProduct(const EnvCheckEnv& env);

// The worker's whole job: stop mode when mode is kWaitModeStop, detect otherwise; then sets
// bCheckDone (release). The flag is set even when the job fails with an exception, so the wait
// window always closes.
void RunEnvironmentCheck(int32_t mode, const EnvCheckEnv& env);

// The worker: created running, frees itself when done (free on terminate); the creator keeps
// no usable reference. Runs RunEnvironmentCheck(iWaitMode, env).
class TMyThread : public TThread {
 public:
  explicit TMyThread(EnvCheckEnv env);

 protected:
  void Execute() override;

 private:
  EnvCheckEnv env_;
};

}  // namespace setup
