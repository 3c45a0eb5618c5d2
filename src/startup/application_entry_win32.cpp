#include "startup/application_entry.h"

#include "startup/temporary_main_window.h"

namespace setup {

int RunApplication() { return RunTemporaryMainWindow(); }

}  // namespace setup
