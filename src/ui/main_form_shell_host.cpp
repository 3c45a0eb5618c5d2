/*
 * Stands in for the desktop shell in memory: calls are noted in fields and answered from fields,
 * and one shared instance keeps that state between callers.
 */
#include "ui/main_form_shell.h"

namespace setup {

std::optional<std::u16string> HostMainFormShell::BrowseForFolder(const std::u16string& prompt) {
  browsePrompts.push_back(prompt);
  return browseAnswer;
}

OsResult HostMainFormShell::OpenUrl(const std::string& addressAnsi) {
  urlsOpened.push_back(addressAnsi);
  return kOsSuccess;
}

OsResult HostMainFormShell::AddTrayIcon(TForm&, const std::string&) {
  if (trayAddFails) return FailedWith(kErrorGenFailure);
  trayIconShown = true;
  ++trayAdds;
  return kOsSuccess;
}

OsResult HostMainFormShell::RemoveTrayIcon(TForm&) {
  const bool was = trayIconShown;
  trayIconShown = false;
  // Removing an icon that is not shown fails, so a second removal in a row reports an error.
  return was ? kOsSuccess : FailedWith(kErrorGenFailure);
}

IMainFormShell& SystemMainFormShell() {
  static HostMainFormShell shell;
  return shell;
}

}  // namespace setup
