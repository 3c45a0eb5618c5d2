// The hand-over from the start-up sequence to the application: creates the install session with
// the command line's parameter part, hands it to the main window it creates with the process's
// seams and the main window's shell, and runs the message loop until the application ends.
// Exceptions that reach a callback are shown in the system's message box by the application's
// handler, which ends the run; others escape, and the start-up sequence shows them. Returns the
// setup's exit code (session/exit_code.h): InternalError after a shown exception, else the one
// the main window ended with.
#pragma once

#include <string>

#include "platform/seams.h"

namespace setup {

int RunApplication(const std::u16string& sParam, const Seams& seams);

}  // namespace setup
