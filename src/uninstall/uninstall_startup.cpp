#include "uninstall/uninstall_startup.h"

#include <exception>

#include "cmdline/switches.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "startup/command_line.h"
#include "startup/startup.h"
#include "uninstall/uninstaller.h"

namespace setup {

namespace {

// The uninstaller's switches (cmdline/switches.h): "/s" and "/log=<file>".
constexpr SwitchEntry kUninstallSwitches[] = {{u"/s"}, {u"/log="}};

}  // namespace

UninstallCommandLine ParseUninstallCommandLine(std::u16string_view parameters) {
  UninstallCommandLine line;
  line.parameters = std::u16string(parameters);
  // The copy's hand-over is not a switch: the whole text, written by FinisherParameters.
  if ((line.finish = ParseFinisherParameters(Trim(parameters)))) return line;
  const Switches switches = ReadSwitches(parameters, kUninstallSwitches);
  line.silent = switches.Has(u"/s");
  line.logFile = switches.Value(u"/log=");
  return line;
}

UninstallExitCode RunUninstallStartup(IStartupSystem& system, IClock& clock,
                                      const std::function<UninstallExitCode(const UninstallCommandLine&)>& run) {
  const std::u16string parameters = FromAnsi(ParameterPart(system.CommandLineAnsi()));
  const UninstallCommandLine line = ParseUninstallCommandLine(parameters);
  auto guarded = [&]() {
    try {
      return run(line);
    } catch (const std::exception& e) {
      if (!line.silent) system.MessageBoxW(FromUtf8(e.what()), kUninstallTitle, kMbOk | kMbIconStop);
    } catch (...) {
      if (!line.silent) system.MessageBoxW(std::u16string(), kUninstallTitle, kMbOk | kMbIconStop);
    }
    return UninstallExitCode::UnexpectedError;
  };
  if (line.finish) return guarded();

  const MutexCreation mutex = system.CreateSingleInstanceMutex(kUninstallMutexName);
  if (!mutex.created || mutex.lastError == kErrorAlreadyExists) return UninstallExitCode::AlreadyRunning;
  TStartup probes(system, clock);
  const bool vistaOrLater = probes.CheckOSVersion();
  if (probes.VersionAttempts() >= kVersionReadAttempts) {
    system.CloseSingleInstanceMutex();
    return UninstallExitCode::VersionUnreadable;
  }
  if (vistaOrLater && !probes.IsAdminUser()) {
    system.CloseSingleInstanceMutex();  // the elevated copy takes the guard
    const OsResult started =
        probes.RunAsAdmin(RelaunchFileText(system.OwnModulePath()), RelaunchParameters(parameters));
    return started.ok() ? UninstallExitCode::RelaunchedElevated : UninstallExitCode::ElevationFailed;
  }
  const UninstallExitCode code = guarded();
  system.CloseSingleInstanceMutex();
  return code;
}

}  // namespace setup
