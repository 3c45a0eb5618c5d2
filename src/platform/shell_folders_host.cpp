/*
 * Provides one process-wide HostShellFolders, created empty at the first call.
 */
#include "platform/shell_folders_host.h"

namespace setup {

IShellFolders& SystemShellFolders() {
  static HostShellFolders shell;
  return shell;
}

}  // namespace setup
