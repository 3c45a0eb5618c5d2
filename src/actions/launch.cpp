/*
 * Builds command lines from launch fields, and either starts them or records them for the
 * uninstall. Both entry points go through BuildLaunchCommand: DoWinExec parses raw argument text
 * first and has "-wait" recognised, while DoUninstall receives parsed fields and leaves that word
 * in the text. The line stays UTF-16 until DoWinExec converts it to ANSI for the start.
 */
#include "actions/launch.h"

#include "actions/path_macros.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {
namespace {

constexpr int kStartAttempts = 3;
constexpr uint32_t kAttemptPauseMs = 100;
constexpr std::u16string_view kWaitOption = u"-wait";

std::u16string Quoted(const std::u16string& path) { return u"\"" + path + u"\""; }

}  // namespace

std::optional<LaunchCommand> BuildLaunchCommand(const LaunchFields& fields, bool knowsWaitOption,
                                                const std::u16string& installPath, IShellFolders& folders) {
  if (NamesNoPath(fields.program)) return std::nullopt;
  const std::u16string path = ExpandPathMacro(fields.program, installPath, folders);
  LaunchCommand command;
  if (!fields.parameters) {
    // Unquoted, a path with a blank would let Windows try each prefix ("C:\Program.exe" first).
    const bool quote = path.find(u' ') != std::u16string::npos && path.front() != u'"';
    // An unknown macro expands to empty text. The search for a blank fails first in that case, so
    // front() is not called on an empty string.
    command.commandLine = quote ? Quoted(path) : path;
    return command;
  }
  command.commandLine = Quoted(path);
  std::u16string parameters = Trim(*fields.parameters);
  if (knowsWaitOption) {
    // The lower-cased copy serves only the search; the offset is applied to the original text,
    // which relies on both having the same length. "/s -WAIT x" becomes "/s  x", with both blanks
    // kept.
    const size_t at = AnsiLowerCase(parameters).find(kWaitOption);
    if (at != std::u16string::npos) {
      parameters.erase(at, kWaitOption.size());
      command.wait = true;
    }
  }
  if (!parameters.empty()) parameters = ReplacePathMacros(parameters, installPath, folders);
  if (!parameters.empty()) command.commandLine += u" " + parameters;
  return command;
}

WinExecResult DoWinExec(ActionContext& context, std::u16string_view arguments) {
  const auto command =
      BuildLaunchCommand(ParseLaunchFields(arguments), true, context.session.InstallPath, context.seams.folders);
  if (!command) return {WinExecStatus::NoProgram};
  const std::string commandLine = ToAnsi(command->commandLine);
  OsResult started;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    started = context.seams.processes.StartHidden(commandLine, command->wait);
    context.seams.clock.Sleep(kAttemptPauseMs);
    context.view.ProcessMessages();
    if (started) return {WinExecStatus::Started};
  }
  return {WinExecStatus::StartFailed, started};
}

bool DoUninstall(ActionContext& context, const UninstallCommand& uninstall) {
  const auto command = BuildLaunchCommand(uninstall, false, context.session.InstallPath, context.seams.folders);
  if (!command) return false;
  context.session.UninstallCmdList->Add(command->commandLine);
  return true;
}

}  // namespace setup
