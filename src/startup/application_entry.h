// The hand-over from the start-up sequence to the application: creates the install session with
// the command line's parameter part, hands it to the main window it creates, and runs the message
// loop until the application ends. Exceptions may escape; the start-up sequence shows them. The
// returned value is informational only: the setup's exit code is always 0.
#pragma once

#include <string>

namespace setup {

int RunApplication(const std::u16string& sParam);

}  // namespace setup
