/*
 * Collects the reference each System*() function returns, in Seams member order.
 */
#include "platform/seams.h"

namespace setup {

Seams SystemSeams() {
  return {SystemFileSystem(), SystemRegistry(), SystemShellFolders(), SystemProcesses(),
          SystemShellLinks(),  SystemLibraries(), SystemClock()};
}

}  // namespace setup
