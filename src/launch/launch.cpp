#include "launch/launch.h"

#include <utility>

#include "cmdline/command_line.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "texts/texts.h"

namespace setup {

std::u16string RelaunchFileText(const std::u16string& ownPath) { return u"\"" + ownPath + u"\""; }

std::optional<std::u16string> RelaunchParameters(const std::u16string& parameters) {
  // The parameters go on whole, whatever their length.
  if (parameters.empty()) return std::nullopt;
  return parameters;
}

TLaunch::TLaunch(LaunchProfile profile, LaunchSeams seams) : profile_(std::move(profile)), seams_(seams) {}

bool TLaunch::CheckOSVersion() {
  VersionRead read;
  while (true) {
    read = seams_.info.ReadWindowsVersion();
    if (read.ok) return read.majorVersion >= 6;
    seams_.clock.Sleep(kVersionRetryPauseMs);
    ++versionAttempts_;
    if (versionAttempts_ >= kVersionReadAttempts) break;
  }
  if (!quiet_) {
    seams_.shell.MessageBoxW(Text(TextId::VersionError) + IntToText(read.lastError), profile_.versionCaption,
                             kMbOk | kMbIconInformation);
  }
  return false;
}

bool TLaunch::IsAdminUser() {
  if (!seams_.info.OpenRightsProbeKey()) return false;
  seams_.info.SetRightsProbeValue();  // its result is not acted on: the delete decides
  const bool deleted = seams_.info.DeleteRightsProbeValue().ok();
  seams_.info.CloseRightsProbeKey();
  return deleted;
}

int TLaunch::Guarded(const std::function<int(const std::u16string&)>& run, const std::u16string& parameters,
                     bool quiet) {
  try {
    return run(parameters);
  } catch (...) {
    if (!quiet) seams_.shell.MessageBoxW(CurrentExceptionText(), profile_.title, profile_.failureFlags);
  }
  return profile_.codes.unexpectedError;
}

int TLaunch::Run(const std::function<int(const std::u16string& parameters)>& run) {
  const std::u16string parameters = FromAnsi(ParameterPart(seams_.info.CommandLineAnsi()));
  const LaunchLine line = profile_.readLine ? profile_.readLine(parameters) : LaunchLine{};
  // Help needs neither the mutex nor rights: no second copy is made for it.
  if (profile_.help && line.help) {
    seams_.shell.MessageBoxW(*profile_.help, profile_.title, kMbOk | kMbIconInformation);
    return profile_.codes.helpShown;
  }
  quiet_ = line.quiet;
  if (line.finisher) return Guarded(run, parameters, line.quiet);

  // A second copy vanishes silently; so does a copy that cannot create the mutex at all.
  const MutexCreation mutex = seams_.info.CreateSingleInstanceMutex(profile_.mutexName);
  if (!mutex.created || mutex.lastError == kErrorAlreadyExists) return profile_.codes.alreadyRunning;

  const bool vistaOrLater = CheckOSVersion();
  // The message has been shown.
  if (versionAttempts_ >= kVersionReadAttempts) return profile_.codes.versionUnreadable;

  // Before Windows 6 the program goes on with whatever rights it has.
  if (vistaOrLater && !IsAdminUser()) {
    // Closed first so that the elevated copy can create the mutex.
    seams_.info.CloseSingleInstanceMutex();
    const OsResult started = seams_.shell.ShellExecuteRunAs(RelaunchFileText(seams_.info.OwnModulePath()),
                                                            RelaunchParameters(parameters));
    return started.ok() ? profile_.codes.relaunchedElevated : profile_.codes.elevationFailed;
  }

  const int exitCode = Guarded(run, parameters, line.quiet);
  seams_.info.CloseSingleInstanceMutex();
  return exitCode;
}

}  // namespace setup
