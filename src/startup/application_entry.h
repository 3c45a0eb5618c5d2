// The hand-over from the start-up sequence to the application: creates the install session with
// the command line's parameter part, hands it to the main window it creates with the process's
// seams and the main window's shell, and runs the message loop until the application ends.
// Exceptions may escape; the start-up sequence shows them. The returned value is informational
// only: the setup's exit code is always 0.
#pragma once

#include <string>

#include "platform/seams.h"

namespace setup {

int RunApplication(const std::u16string& sParam, const Seams& seams);

}  // namespace setup
