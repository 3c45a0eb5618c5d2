// The hand-over from the start-up sequence to the application: creates the main window and runs
// the message loop until the application ends. Exceptions may escape; the start-up sequence shows
// them. The returned value is informational only: the setup's exit code is always 0.
#pragma once

namespace setup {

int RunApplication();

}  // namespace setup
