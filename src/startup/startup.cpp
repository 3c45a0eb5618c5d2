#include "startup/startup.h"

#include <exception>

#include "platform/codepage.h"
#include "platform/text.h"
#include "startup/command_line.h"

namespace setup {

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

int TStartup::Run(const std::function<void(const std::u16string& sParam)>& runApplication) {
  // A second copy vanishes silently; so does a copy that cannot create the mutex at all.
  const MutexCreation mutex = system_.CreateSingleInstanceMutex(kSingleInstanceMutexName);
  if (!mutex.created || mutex.lastError == kErrorAlreadyExists) return 0;

  const std::u16string sParam = FromAnsi(ParameterPart(system_.CommandLineAnsi()));

  const bool vistaOrLater = CheckOSVersion();
  if (versionAttempts_ >= kVersionReadAttempts) return 0;  // the message has been shown

  // Before Windows 6 the setup goes on with whatever rights it has.
  if (vistaOrLater && !IsAdminUser()) {
    // Closed first so that the elevated copy can create the mutex.
    system_.CloseSingleInstanceMutex();
    RunAsAdmin(RelaunchFileText(system_.OwnModulePath()), RelaunchParameters(sParam));
    return 0;  // a refused or failed relaunch ends here too, without a message
  }

  try {
    runApplication(sParam);
  } catch (const std::exception& e) {
    system_.MessageBoxW(FromUtf8(e.what()), kSetupTitle, kMbOk | kMbIconStop);
  } catch (...) {
    system_.MessageBoxW(std::u16string(), kSetupTitle, kMbOk | kMbIconStop);
  }

  system_.CloseSingleInstanceMutex();
  return 0;
}

}  // namespace setup
