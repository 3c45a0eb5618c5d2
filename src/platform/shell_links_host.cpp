/*
 * Provides one process-wide HostShellLinks, which succeeds until stopAt is changed.
 */
#include "platform/shell_links_host.h"

namespace setup {

IShellLinks& SystemShellLinks() {
  static HostShellLinks links;
  return links;
}

}  // namespace setup
