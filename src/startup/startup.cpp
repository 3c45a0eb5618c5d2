#include "startup/startup.h"

#include <exception>

#include "cmdline/setup_switches.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "session/exit_code.h"
#include "startup/command_line.h"

namespace setup {

void ShowFailure(IStartupSystem& system, const std::u16string& message) {
  system.MessageBoxW(message, Text(TextId::SetupTitle), kMbOk | kMbIconStop | kMbTaskModal);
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
  system_.MessageBoxW(Text(TextId::VersionError) + IntToText(read.lastError), Text(TextId::SetupTitle),
                      kMbOk | kMbIconInformation);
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
    system_.MessageBoxW(Text(TextId::SetupHelp), Text(TextId::SetupTitle), kMbOk | kMbIconInformation);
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
