// The start-up of unstall.exe, window-free: the shared sequence (launch/launch.h) with the
// uninstaller's guard, title, command line and exit codes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "launch/launch.h"
#include "uninstall/exit_code.h"
#include "uninstall/self_removal.h"

namespace setup {

// The uninstaller's own guard: a second uninstaller ends at once (AlreadyRunning).
constexpr char kUninstallMutexName[] = "Unstall_6F0C2D4B-8E1A-4B7C-9D3E-5A2F7C9B1E60";

struct UninstallCommandLine {
  bool silent = false;                    // "/s" as an argument of its own, any letter case
  std::u16string logFile;                 // "/log=<file>": the run's log; empty when none
  std::u16string parameters;              // the parameter part as given
  std::optional<FinisherRequest> finish;  // the copy's "/finish=..." (self_removal.h)
};

// `parameters` is the command line's parameter part (cmdline/command_line.h).
UninstallCommandLine ParseUninstallCommandLine(std::u16string_view parameters);

// The uninstaller's profile: no help; the copy that finishes the self-removal skips the guard and
// the rights (it is started by an uninstaller that has them); the version message has the setup's
// caption; an exception escaping the run is shown with the uninstaller's title, OK and the stop
// icon (not under "/s") and ends with UnexpectedError; the early ends have the codes of
// uninstall/exit_code.h.
LaunchProfile UninstallLaunchProfile();

// The whole start-up (TLaunch::Run with the uninstaller's profile); `run` gets the parsed line.
UninstallExitCode RunUninstallStartup(const LaunchSeams& seams,
                                      const std::function<UninstallExitCode(const UninstallCommandLine&)>& run);

}  // namespace setup
