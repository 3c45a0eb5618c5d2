#include "startup/startup.h"

#include <exception>

#include "cmdline/setup_switches.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "session/exit_code.h"
#include "startup/command_line.h"

namespace setup {

const char16_t* const kHelpText =
    u"用法: setup.exe [/s] [/d=<安装文件夹>]\n"
    u"  /s  无人值守安装    /d=  安装文件夹    /?  本帮助\n"
    u"\n"
    u"退出码:\n"
    u"0 已安装    1 无安装包    2 安装包已损坏    3 解压失败\n"
    u"4 已安装更高版本    5 未同意覆盖安装    6 未同意许可协议\n"
    u"7 磁盘空间不足    8 安装路径无效    9 已取消\n"
    u"10 安装程序已在运行    11 无法读取系统版本\n"
    u"12 已以管理员身份重新启动    13 无法以管理员身份启动\n"
    u"14 意外错误    15 显示帮助";

void ShowFailure(IStartupSystem& system, const std::u16string& message) {
  system.MessageBoxW(message, kSetupTitle, kMbOk | kMbIconStop | kMbTaskModal);
}

std::u16string RelaunchFileText(const std::u16string& ownPath) { return u"\"" + ownPath + u"\""; }

std::optional<std::u16string> RelaunchParameters(const std::u16string& param) {
  // The parameters go on whole, whatever their length.
  if (param.empty()) return std::nullopt;
  return param;
}

bool TStartup::CheckOSVersion() {
  VersionRead read;
  while (true) {
    read = system_.GetVersionExA();
    if (read.ok) return read.majorVersion >= 6;
    clock_.Sleep(kVersionRetryPauseMs);
    ++versionAttempts_;
    if (versionAttempts_ >= kVersionReadAttempts) break;
  }
  system_.MessageBoxW(kVersionErrorText + IntToText(read.lastError), kSetupTitle, kMbOk | kMbIconInformation);
  return false;
}

bool TStartup::IsAdminUser() {
  if (!system_.OpenProbeKey()) return false;
  system_.SetProbeValue();
  const bool deleted = system_.DeleteProbeValue().ok();
  system_.CloseProbeKey();
  return deleted;
}

OsResult TStartup::RunAsAdmin(const std::u16string& file, const std::optional<std::u16string>& parameters) {
  return system_.ShellExecuteRunAs(file, parameters);
}

int TStartup::Run(const std::function<int(const std::u16string& sParam)>& runApplication) {
  const std::u16string sParam = FromAnsi(ParameterPart(system_.CommandLineAnsi()));
  // Help needs neither the mutex nor rights: no second copy is made for it.
  if (ParseSetupCommandLine(sParam).bHelp) {
    system_.MessageBoxW(kHelpText, kSetupTitle, kMbOk | kMbIconInformation);
    return ToExitCode(SetupExitCode::HelpShown);
  }

  // A second copy vanishes silently; so does a copy that cannot create the mutex at all.
  const MutexCreation mutex = system_.CreateSingleInstanceMutex(kSingleInstanceMutexName);
  if (!mutex.created || mutex.lastError == kErrorAlreadyExists) return ToExitCode(SetupExitCode::AlreadyRunning);

  const bool vistaOrLater = CheckOSVersion();
  // The message has been shown.
  if (versionAttempts_ >= kVersionReadAttempts) return ToExitCode(SetupExitCode::VersionUnreadable);

  // Before Windows 6 the setup goes on with whatever rights it has.
  if (vistaOrLater && !IsAdminUser()) {
    // Closed first so that the elevated copy can create the mutex.
    system_.CloseSingleInstanceMutex();
    // A refused or failed relaunch ends here too, without a message.
    return ToExitCode(RunAsAdmin(RelaunchFileText(system_.OwnModulePath()), RelaunchParameters(sParam)).ok()
                          ? SetupExitCode::RelaunchedElevated
                          : SetupExitCode::ElevationFailed);
  }

  int exitCode = ToExitCode(SetupExitCode::InternalError);
  try {
    exitCode = runApplication(sParam);
  } catch (...) {
    ShowFailure(system_, CurrentExceptionText());
  }

  system_.CloseSingleInstanceMutex();
  return exitCode;
}

}  // namespace setup
