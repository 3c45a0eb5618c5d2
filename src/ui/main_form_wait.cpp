// The environment check's wait window, shown modally over the main window.
#include "envcheck/wait_form.h"
#include "startup/shared_state.h"
#include "ui/main_form.h"

namespace setup {

void RunMainWaitWindow(int mode) { RunWaitWindow(MainForm, mode); }

}  // namespace setup
