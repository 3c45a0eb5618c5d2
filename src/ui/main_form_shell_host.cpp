#include "ui/main_form_shell.h"

namespace setup {

OsValue<uint64_t> HostMainFormShell::TotalFreeBytes(const std::u16string& drive) {
  drivesAsked.push_back(drive);
  if (drive.empty() || !freeBytes) return FailedWith(kErrorPathNotFound);
  return *freeBytes;
}

OsValue<std::u16string> HostMainFormShell::FullPathName(const std::u16string& path, uint32_t bufferUnits) {
  if (path.empty()) return FailedWith(kErrorInvalidName);
  const bool absolute = path[0] == u'/' || (path.size() >= 2 && path[1] == u':') || (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\');
  std::u16string full = absolute ? path : currentFolder + u"\\" + path;
  if (full.size() + 1 > bufferUnits) return FailedWith(kErrorInsufficientBuffer);
  return full;
}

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
  return was ? kOsSuccess : FailedWith(kErrorGenFailure);
}

IMainFormShell& SystemMainFormShell() {
  static HostMainFormShell shell;
  return shell;
}

}  // namespace setup
