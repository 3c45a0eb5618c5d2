// The start-up of setup.exe: the shared sequence (launch/launch.h) with the setup's guard, title,
// help and exit codes.
#pragma once

#include <string>

#include "launch/launch.h"
#include "texts/texts.h"

namespace setup {

constexpr char kSingleInstanceMutexName[] = "Setup_21AA5515-D32A-4967-A823-38B8E2078C4C";
// The setup's title (the text SetupTitle): the application's title and the caption of the
// start-up message boxes. The sequence's other texts are VersionError (the decimal error number
// follows it) and SetupHelp (the text of "/?": the switches and the exit codes of
// session/exit_code.h).
inline const std::u16string& kSetupTitle = Text(TextId::SetupTitle);

// The display of an unexpected failure, the same for every handler: `message` in the system's
// message box with the setup's title, OK and the stop icon, task-modal (a failure inside a
// callback leaves the setup's windows up until the box is closed; they take no input meanwhile).
void ShowFailure(IWindowsShell& shell, const std::u16string& message);

// The setup's profile: "/?" (cmdline/setup_switches.h) shows SetupHelp; an exception escaping the
// application is shown as ShowFailure shows it and ends with InternalError; the early ends have
// the codes of session/exit_code.h. The run the sequence calls is the application (it creates
// the main window and runs the message loop until it ends), given sParam, the command line's
// parameter part.
LaunchProfile SetupLaunchProfile();

}  // namespace setup
