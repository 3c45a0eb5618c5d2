/*
 * Bundles the platform's system seams into one value, with initialisers matched by position.
 */
#include "actions/action_context.h"

namespace setup {

ActionSeams ActionSeams::System() {
  return {SystemRegistry(), SystemFileSystem(), SystemShellFolders(), SystemProcesses(),
          SystemShellLinks(), SystemLibraries(), SystemClock()};
}

}  // namespace setup
