// The install command list: one command per line, "KEYWORD|arguments", parsed into a typed
// command (install_command.h) and then carried out here.
//
// A line without a bar, an empty line and any other keyword do nothing. Commands:
//   CREATESHORTCUT  status TextId::ShortcutStatus, then DoCreateShortCut
//   WRITEREG        status TextId::RegistryStatus, then DoWriteReg
//   WINEXEC         status TextId::CommandStatus, the arguments are queued in ExecList
//   UNINSTALL       no status, DoUninstall
#pragma once

#include <string>
#include <string_view>

#include "actions/action_context.h"
#include "actions/install_command.h"

namespace setup {

enum class CommandKind { None, CreateShortCut, WriteReg, WinExec, Uninstall };

// Parses one command line and carries it out; returns the command recognised.
CommandKind RunCommand(ActionContext& context, std::u16string_view line);
// Carries out one parsed command (status text first, where the command has one).
CommandKind ExecuteCommand(ActionContext& context, const InstallCommand& command);

// WRITEREG: the data goes through ReplacePathMacros; the key path "ROOT\sub-key" joins the
// session's RegPathList unless an entry equal to it without regard to case is already there; the
// session's install record notes the keys it created and the value (actions/uninstall_record.h).
// Returns WriteRegValue's result (which no caller acts upon).
OsResult DoWriteReg(ActionContext& context, const WriteRegCommand& command);

// One pass over the session's CmdList, in order: each line is run (a failure inside one command
// does not stop the pass), then ProgressBar1 rises by (i + 1) * 5 / n and the window processes its
// messages.
void RunCommandPass(ActionContext& context);

}  // namespace setup
