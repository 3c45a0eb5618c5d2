// ShellExecute "open" run by the desktop's shell (the explorer that shows the desktop) instead of
// this process: what it starts gets the rights of the desktop's user, not the elevated setup's.
// Windows builds only.
#pragma once

#include <string>

#include "platform/os_result.h"

namespace setup {

// The documented way to the shell's automation object of the desktop: the shell windows' desktop
// entry (IShellWindows::FindWindowSW, SWC_DESKTOP), its top-level browser (IServiceProvider,
// IShellBrowser), the active view (IShellView), the view's automation object
// (IShellFolderViewDual), and its application (IShellDispatch2), whose ShellExecute runs in the
// desktop's process: ShellExecute(file, no arguments, no folder, "open", SW_SHOWNORMAL).
// Runs in a COM apartment of its own scope. Fails, with the step's reason, when no desktop shell
// runs (S_FALSE from FindWindowSW reads as ERROR_NOT_SUPPORTED) or any step is refused; nothing is
// started then.
OsResult ShellExecuteThroughDesktop(const std::u16string& file);

}  // namespace setup
