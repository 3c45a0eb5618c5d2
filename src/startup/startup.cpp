/*
 * Supplies the setup's side of the shared launch sequence: a filled-in profile and the message box
 * for failures. Both use the same flag constant and title text, so a failure looks alike whether
 * the sequence or the application's handler shows it.
 */
#include "startup/startup.h"

#include "cmdline/setup_switches.h"
#include "session/exit_code.h"

namespace setup {

namespace {

// MB_OK is zero, so the combined value is 0x10 | 0x2000 = 0x2010.
constexpr uint32_t kFailureFlags = kMbOk | kMbIconStop | kMbTaskModal;

}  // namespace

void ShowFailure(IWindowsShell& shell, const std::u16string& message) {
  shell.MessageBoxW(message, Text(TextId::SetupTitle), kFailureFlags);
}

LaunchProfile SetupLaunchProfile() {
  LaunchProfile profile;
  profile.mutexName = kSingleInstanceMutexName;
  profile.title = Text(TextId::SetupTitle);
  profile.versionCaption = Text(TextId::SetupTitle);
  profile.help = Text(TextId::SetupHelp);
  profile.failureFlags = kFailureFlags;
  profile.codes.helpShown = ToExitCode(SetupExitCode::HelpShown);
  profile.codes.alreadyRunning = ToExitCode(SetupExitCode::AlreadyRunning);
  profile.codes.versionUnreadable = ToExitCode(SetupExitCode::VersionUnreadable);
  profile.codes.relaunchedElevated = ToExitCode(SetupExitCode::RelaunchedElevated);
  profile.codes.elevationFailed = ToExitCode(SetupExitCode::ElevationFailed);
  profile.codes.unexpectedError = ToExitCode(SetupExitCode::InternalError);
  // Takes just the two switches the sequence needs; RunApplication parses the same parameter text
  // again for its own options.
  profile.readLine = [](std::u16string_view parameters) {
    LaunchLine line;
    const SetupCommandLine options = ParseSetupCommandLine(parameters);
    line.help = options.bHelp;
    line.quiet = options.bSilent;
    return line;
  };
  return profile;
}

}  // namespace setup
