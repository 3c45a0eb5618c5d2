// WINEXEC and UNINSTALL: a program of the product with optional parameters.
//
// Arguments: Program, or Program|Parameters. The program goes through ExpandPathMacro; the
// parameters are trimmed, then (WINEXEC only) lose their first "-wait", found without regard to
// case, then go through ReplacePathMacros. Command line:
//   program alone            the expanded path, quoted only when it holds a blank
//   parameters empty         "path"
//   otherwise                "path" parameters
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "actions/action_context.h"
#include "actions/install_command.h"

namespace setup {

struct LaunchCommand {
  std::u16string commandLine;
  bool wait = false;  // "-wait" was given (WINEXEC)
};

// Nothing when the program field names no path (empty, or beginning with a backslash).
// `installPath` stands for "$InstallDir".
std::optional<LaunchCommand> BuildLaunchCommand(const LaunchFields& fields, bool knowsWaitOption,
                                                const std::u16string& installPath, IShellFolders& folders);

enum class WinExecStatus { NoProgram, Started, StartFailed };

struct WinExecResult {
  WinExecStatus status = WinExecStatus::NoProgram;
  OsResult error;  // StartFailed: why the last attempt failed
};

// Starts a WINEXEC argument text queued in ExecList: the command line hidden (SW_HIDE), waiting
// for the program when "-wait" was given. Up to three attempts, each followed by a 100 ms pause
// and message processing; a successful start ends them, so a program is never started twice.
WinExecResult DoWinExec(ActionContext& context, std::u16string_view arguments);

// Appends the command line (with any "-wait" left in it) to the session's UninstallCmdList; false
// when the program field names no path.
bool DoUninstall(ActionContext& context, const UninstallCommand& command);

}  // namespace setup
