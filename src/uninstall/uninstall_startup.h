// The start-up of unstall.exe, window-free: the command line, the single-instance guard, the
// Windows version and the rights, with the elevated relaunch as the setup makes it (startup.h).
// Every system call goes through IStartupSystem, so the sequence runs natively against a fake.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.h"
#include "startup/startup_system.h"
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

// `parameters` is the command line's parameter part (startup/command_line.h).
UninstallCommandLine ParseUninstallCommandLine(std::u16string_view parameters);

// The whole start-up. The copy that finishes the self-removal skips the guard and the rights (it
// is started by an uninstaller that has them). Otherwise: the guard (AlreadyRunning when taken or
// not creatable), the version (VersionUnreadable after the setup's message), and on Windows 6 and
// later without administrator rights the relaunch through "runas" with the same parameters
// (RelaunchedElevated, or ElevationFailed when refused). Then `run`; an exception escaping it is
// shown (unless unattended) and ends with UnexpectedError.
UninstallExitCode RunUninstallStartup(IStartupSystem& system, IClock& clock,
                                      const std::function<UninstallExitCode(const UninstallCommandLine&)>& run);

}  // namespace setup
