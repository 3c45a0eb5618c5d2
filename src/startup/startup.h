// The start-up sequence of setup.exe: single-instance guard, Windows version probe, rights probe
// and elevated relaunch, then the application; exceptions that escape the application are shown.
// Every system call goes through IStartupSystem, and its one pause through the clock seam, so the
// whole sequence runs natively in tests.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/local_clock.h"
#include "startup/startup_system.h"
#include "texts/texts.h"

namespace setup {

constexpr char kSingleInstanceMutexName[] = "Setup_21AA5515-D32A-4967-A823-38B8E2078C4C";
// The setup's title (the text SetupTitle): the application's title and the caption of the
// start-up message boxes. The sequence's other texts are VersionError (the decimal error number
// follows it) and SetupHelp (the text of "/?": the switches and the exit codes of
// session/exit_code.h).
inline const std::u16string& kSetupTitle = Text(TextId::SetupTitle);

// The display of an unexpected failure, the same for every handler: `message` in the system's
// message box with the setup's title, OK and the stop icon, task-modal (a failure inside a
// callback leaves the setup's windows up until the box is closed; they take no input meanwhile).
void ShowFailure(IStartupSystem& system, const std::u16string& message);

constexpr int kVersionReadAttempts = 6;
constexpr uint32_t kVersionRetryPauseMs = 80;

// The text that names the setup in the relaunch: the full path in double quotes.
std::u16string RelaunchFileText(const std::u16string& ownPath);
// The relaunch's parameters: `param` whole, or none at all when it is empty.
std::optional<std::u16string> RelaunchParameters(const std::u16string& param);

// One start-up of the process. Create exactly one per process: it holds the version probe's
// attempt counter, which the sequence tests after the probe.
class TStartup {
 public:
  TStartup(IStartupSystem& system, IClock& clock) : system_(system), clock_(clock) {}

  // The whole sequence. "/?" in the parameters shows SetupHelp and ends before anything else.
  // `runApplication` creates the main window and runs the message loop until the application
  // ends; it is called only when the setup goes on (not a second copy, version readable, rights
  // present or not needed), with the command line's parameter part (sParam), and returns the
  // exit code. Exceptions escaping it are shown with ShowFailure. Returns the exit code
  // (session/exit_code.h): runApplication's, or the code of the path that ended earlier.
  int Run(const std::function<int(const std::u16string& sParam)>& runApplication);

  // True when the Windows major version is 6 or higher. False when it is 5 or lower, or when six
  // reads failed (then one message box with the last error number has been shown and
  // VersionAttempts() is above 5). Each failed read is followed by an 80 ms pause.
  bool CheckOSVersion();
  int VersionAttempts() const { return versionAttempts_; }

  // True when the process may set and delete a value under HKEY_LOCAL_MACHINE; a key that cannot
  // be opened or a value that cannot be deleted counts as missing rights.
  bool IsAdminUser();

  // Starts `file` with `parameters` through the "runas" verb; the system call's result.
  OsResult RunAsAdmin(const std::u16string& file, const std::optional<std::u16string>& parameters);

 private:
  IStartupSystem& system_;
  IClock& clock_;
  int versionAttempts_ = 0;
};

}  // namespace setup
