// The install command list: one command per line, "KEYWORD|arguments".
//
// The keyword (text before the first bar) is compared upper-cased and untrimmed; a line without a
// bar, an empty line and any other keyword do nothing. Commands:
//   CREATESHORTCUT  status "正在创建快捷方式......", then DoCreateShortCut
//   WRITEREG        status "正在处理注册表信息......", then DoWriteReg
//   WINEXEC         status "正在处理安装操作命令......", the arguments are queued in ExecList
//   UNINSTALL       no status, DoUninstall
#pragma once

#include <string>
#include <string_view>

#include "actions/action_context.h"

namespace setup {

enum class CommandKind { None, CreateShortCut, WriteReg, WinExec, Uninstall };

// Dispatches one command line; returns the command recognised.
CommandKind RunCommand(ActionContext& context, std::u16string_view line);

// WRITEREG arguments: KeyPath[|ValueName|TypeName|Data]. The root name (before the KeyPath's first
// backslash) and the type name are upper-cased; the value name and the type name are taken only
// when a bar follows them; the data is the rest, bars included, through ReplacePathMacros. The key
// path "ROOT\sub-key" joins the session's RegPathList unless an entry equal to it without regard
// to case is already there. Returns WriteRegValue's result (which no caller acts upon).
bool DoWriteReg(ActionContext& context, std::u16string_view arguments);

// Cuts the text before the next bar, and the bar, off `rest` into `field`; false (and nothing
// changed) when `rest` holds no bar.
bool TakeField(std::u16string& rest, std::u16string& field);

// One pass over the session's CmdList, in order: each line is run (a failure inside one command
// does not stop the pass), then ProgressBar1 rises by (i + 1) * 5 / n and the window processes its
// messages.
void RunCommandPass(ActionContext& context);

}  // namespace setup
