/*
 * Fits the uninstaller to the start-up sequence it shares with the setup.
 * ParseUninstallCommandLine reads the parameters, and UninstallLaunchProfile supplies the names,
 * captions, flags and exit codes that TLaunch works with. RunUninstallStartup joins the two and
 * converts between the exit code enum and the plain numbers TLaunch uses.
 */
#include "uninstall/uninstall_startup.h"

#include "cmdline/switches.h"
#include "platform/text.h"
#include "texts/texts.h"
#include "uninstall/uninstaller.h"

namespace setup {

namespace {

// The uninstaller's switches (cmdline/switches.h): "/s" and "/log=<file>".
constexpr SwitchEntry kUninstallSwitches[] = {{u"/s"}, {u"/log="}};

}  // namespace

UninstallCommandLine ParseUninstallCommandLine(std::u16string_view parameters) {
  UninstallCommandLine line;
  // The assignment is also the test: a hand-over returns here with silent false and logFile empty,
  // whatever else the text holds. It has to come before the switches are read.
  line.parameters = std::u16string(parameters);
  // The copy's hand-over is not a switch: the whole text, written by FinisherParameters.
  if ((line.finish = ParseFinisherParameters(Trim(parameters)))) return line;
  const Switches switches = ReadSwitches(parameters, kUninstallSwitches);
  line.silent = switches.Has(u"/s");
  line.logFile = switches.Value(u"/log=");
  return line;
}

LaunchProfile UninstallLaunchProfile() {
  LaunchProfile profile;
  profile.mutexName = kUninstallMutexName;
  profile.title = kUninstallTitle;
  profile.versionCaption = Text(TextId::SetupTitle);
  profile.failureFlags = kMbOk | kMbIconStop;
  // These codes are for runs that end in the shared sequence, which takes numbers and not the
  // enum.
  profile.codes.alreadyRunning = ExitCodeNumber(UninstallExitCode::AlreadyRunning);
  profile.codes.versionUnreadable = ExitCodeNumber(UninstallExitCode::VersionUnreadable);
  profile.codes.relaunchedElevated = ExitCodeNumber(UninstallExitCode::RelaunchedElevated);
  profile.codes.elevationFailed = ExitCodeNumber(UninstallExitCode::ElevationFailed);
  profile.codes.unexpectedError = ExitCodeNumber(UninstallExitCode::UnexpectedError);
  // Gives the sequence the two facts it needs from the line. The text is parsed again for the run
  // itself; both go through ParseUninstallCommandLine, so they cannot disagree.
  profile.readLine = [](std::u16string_view parameters) {
    const UninstallCommandLine parsed = ParseUninstallCommandLine(parameters);
    LaunchLine line;
    line.finisher = parsed.finish.has_value();
    line.quiet = parsed.silent;
    return line;
  };
  return profile;
}

UninstallExitCode RunUninstallStartup(const LaunchSeams& seams,
                                      const std::function<UninstallExitCode(const UninstallCommandLine&)>& run) {
  TLaunch launch(UninstallLaunchProfile(), seams);
  // The code goes out as a number and is cast back. This relies on ExitCodeNumber giving the
  // enum's own value and on Run returning a number from `run` or from the profile.
  return static_cast<UninstallExitCode>(launch.Run([&run](const std::u16string& parameters) {
    return ExitCodeNumber(run(ParseUninstallCommandLine(parameters)));
  }));
}

}  // namespace setup
