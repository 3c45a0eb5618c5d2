/*
 * Carries out the install's command list. RunCommandPass walks the session's lines, RunCommand
 * parses each into a variant, and ExecuteCommand visits it to reach the matching routine. WINEXEC
 * arguments are only queued in execList here, so those programs start later, from the finish
 * handler.
 */
#include "actions/command_list.h"

#include <exception>

#include "actions/launch.h"
#include "actions/path_macros.h"
#include "actions/shortcut.h"
#include "actions/uninstall_record.h"
#include "settings/reg_writer.h"
#include "texts/texts.h"

namespace setup {
CommandKind RunCommand(ActionContext& context, std::u16string_view line) {
  return ExecuteCommand(context, ParseInstallCommand(line));
}

CommandKind ExecuteCommand(ActionContext& context, const InstallCommand& command) {
  // Needs one overload for each alternative of InstallCommand, otherwise std::visit does not
  // compile.
  struct Execute {
    ActionContext& context;
    CommandKind operator()(const NotACommand&) const { return CommandKind::None; }
    CommandKind operator()(const CreateShortCutCommand& c) const {
      context.view.SetStatus(Text(TextId::ShortcutStatus));
      DoCreateShortCut(context, c);
      return CommandKind::CreateShortCut;
    }
    CommandKind operator()(const WriteRegCommand& c) const {
      context.view.SetStatus(Text(TextId::RegistryStatus));
      DoWriteReg(context, c);
      return CommandKind::WriteReg;
    }
    CommandKind operator()(const WinExecCommand& c) const {
      context.view.SetStatus(Text(TextId::CommandStatus));
      context.execList.Add(c.arguments);
      return CommandKind::WinExec;
    }
    CommandKind operator()(const UninstallCommand& c) const {
      DoUninstall(context, c);
      return CommandKind::Uninstall;
    }
  };
  return std::visit(Execute{context}, command);
}

OsResult DoWriteReg(ActionContext& context, const WriteRegCommand& c) {
  const std::u16string data = ReplacePathMacros(c.data, context.session.InstallPath, context.seams.folders);
  const std::u16string entry = c.rootName + u"\\" + c.subKey;
  TStringList& regPaths = *context.session.RegPathList;
  // Registry key names ignore case, hence the comparison. The path is listed before the write, so
  // it stays listed even if the write fails.
  if (regPaths.IndexOfIgnoreCase(entry) < 0) regPaths.Add(entry);
  return WriteRegValueRecorded(RecordOf(context.session), c.rootName, c.subKey, c.valueName, c.typeName, data,
                               context.seams.registry);
}

void RunCommandPass(ActionContext& context) {
  const TStringList& commands = *context.session.CmdList;
  const int n = commands.Count();
  for (int i = 0; i < n; ++i) {
    const std::u16string line = commands[i];
    // Only an exception clears this; a result code returned by an action does not.
    bool ok = true;
    try {
      RunCommand(context, line);
    } catch (const std::exception&) {
      // Install actions fail silently, one command at a time; the view still hears of it.
      ok = false;
    }
    context.view.CommandCarriedOut(line, ok);
    // Widened before multiplying so a large index cannot overflow. Each line adds its own
    // quotient: with n = 4 the steps are 1, 2, 3 and 5. An empty list never gets here, so n is not
    // zero.
    context.view.AdvanceProgress(static_cast<int>(static_cast<int64_t>(i + 1) * 5 / n));
    context.view.ProcessMessages();
  }
}

}  // namespace setup
