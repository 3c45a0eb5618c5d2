/*
 * Hands out one shared recorder, built on first use, so all callers add to the same request list.
 */
#include "platform/processes_host.h"

namespace setup {

IProcesses& SystemProcesses() {
  static HostProcesses processes;
  return processes;
}

}  // namespace setup
