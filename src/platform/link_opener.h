// Opening a web address (the licence agreement) from the setup, which runs elevated: a browser
// started by the setup itself would run as an administrator process, with every page it shows.
// The desktop's shell, which runs with the user's own rights, is asked to start it instead.
#pragma once

#include <string>

#include "platform/os_result.h"

namespace setup {

// The two ways of opening an address. Each gets the address exactly as the caller gave it.
class ILinkOpeners {
 public:
  virtual ~ILinkOpeners() = default;
  // The desktop's shell (the user's explorer) runs ShellExecute "open" on the address: the browser
  // gets the desktop user's rights. Fails when no desktop shell runs or any step is refused.
  virtual OsResult OpenThroughDesktop(const std::string& addressAnsi) = 0;
  // ShellExecuteA(no owner, "open", address, no parameters, no folder, SW_SHOWNORMAL) in this
  // process: the browser gets the setup's rights.
  virtual OsResult OpenHere(const std::string& addressAnsi) = 0;
};

// Through the desktop's shell; where that fails, from this process, as a setup without a desktop
// shell (a service session, a replaced shell) still has to show the page. The result of the way
// that was tried last.
OsResult OpenLinkUnelevated(const std::string& addressAnsi, ILinkOpeners& openers);

}  // namespace setup
