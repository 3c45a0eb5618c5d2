#include "actions/command_list.h"

#include <exception>

#include "actions/launch.h"
#include "actions/path_macros.h"
#include "actions/shortcut.h"
#include "platform/text.h"
#include "settings/reg_writer.h"

namespace setup {
bool TakeField(std::u16string& rest, std::u16string& field) {
  const size_t bar = rest.find(u'|');
  if (bar == std::u16string::npos) return false;
  field = rest.substr(0, bar);
  rest.erase(0, bar + 1);
  return true;
}

CommandKind RunCommand(ActionContext& context, std::u16string_view line) {
  const size_t bar = line.find(u'|');
  if (bar == std::u16string_view::npos) return CommandKind::None;
  const std::u16string keyword = AnsiUpperCase(line.substr(0, bar));
  const std::u16string_view arguments = line.substr(bar + 1);
  if (keyword == u"CREATESHORTCUT") {
    context.view.SetStatus(u"正在创建快捷方式......");
    DoCreateShortCut(context, arguments);
    return CommandKind::CreateShortCut;
  }
  if (keyword == u"WRITEREG") {
    context.view.SetStatus(u"正在处理注册表信息......");
    DoWriteReg(context, arguments);
    return CommandKind::WriteReg;
  }
  if (keyword == u"WINEXEC") {
    context.view.SetStatus(u"正在处理安装操作命令......");
    context.execList.Add(std::u16string(arguments));
    return CommandKind::WinExec;
  }
  if (keyword == u"UNINSTALL") {
    DoUninstall(context, arguments);
    return CommandKind::Uninstall;
  }
  return CommandKind::None;
}

bool DoWriteReg(ActionContext& context, std::u16string_view arguments) {
  std::u16string rest(arguments);
  std::u16string keyPath;
  if (!TakeField(rest, keyPath)) {
    keyPath = rest;
    rest.clear();
  }
  std::u16string rootName, subKey;
  const size_t slash = keyPath.find(u'\\');
  if (slash == std::u16string::npos) {
    subKey = keyPath;
  } else {
    rootName = AnsiUpperCase(std::u16string_view(keyPath).substr(0, slash));
    subKey = keyPath.substr(slash + 1);
  }
  std::u16string valueName, typeName;
  TakeField(rest, valueName);
  if (TakeField(rest, typeName)) typeName = AnsiUpperCase(typeName);
  const std::u16string data = ReplacePathMacros(rest, context.session.InstallPath, context.seams.folders);

  const std::u16string entry = rootName + u"\\" + subKey;
  TStringList& regPaths = *context.session.RegPathList;
  if (regPaths.IndexOfIgnoreCase(entry) < 0) regPaths.Add(entry);
  return WriteRegValue(rootName, subKey, valueName, typeName, data, context.seams.registry);
}

void RunCommandPass(ActionContext& context) {
  const TStringList& commands = *context.session.CmdList;
  const int n = commands.Count();
  for (int i = 0; i < n; ++i) {
    const std::u16string line = commands[i];
    try {
      RunCommand(context, line);
    } catch (const std::exception&) {
      // Install actions fail silently, one command at a time.
    }
    context.view.AdvanceProgress(static_cast<int>(static_cast<int64_t>(i + 1) * 5 / n));
    context.view.ProcessMessages();
  }
}

}  // namespace setup
