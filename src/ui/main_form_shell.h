// The main window's own calls into the system: the folder picker, opening the agreement page,
// the notification-area icon and the locale's decimal separator. (Free space and full path
// names are the run's: platform/volumes.h.)
//
// SystemMainFormShell() is the real one on Windows: a view of the Windows shell seam
// (platform/windows_shell.h) that names the application's and the form's windows. On the host it
// is a HostMainFormShell whose answers tests set; it records what the window asked for. A failed
// call gives its Win32 code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_result.h"

namespace setup {

class TForm;

class IMainFormShell {
 public:
  virtual ~IMainFormShell() = default;

  // The shell's folder picker (SHBrowseForFolderW, no root, flags 0x61) with `prompt`, owned by the
  // application's window; the chosen folder's path, or nothing on cancel. The application's other
  // windows are disabled and critical-error boxes suppressed while it is open.
  virtual std::optional<std::u16string> BrowseForFolder(const std::u16string& prompt) = 0;
  // Opens the address with the desktop user's rights where a desktop shell runs
  // (OpenLinkUnelevated: ShellExecuteThroughDesktop), else with ShellExecuteA(no owner, "open",
  // address, no parameters, no folder, SW_SHOWNORMAL) from this process.
  virtual OsResult OpenUrl(const std::string& addressAnsi) = 0;
  // Shell_NotifyIconA NIM_ADD / NIM_DELETE of the form's icon (uID 0, callback message 1125,
  // the application's icon, tip `tipAnsi`).
  virtual OsResult AddTrayIcon(TForm& form, const std::string& tipAnsi) = 0;
  virtual OsResult RemoveTrayIcon(TForm& form) = 0;
  // The decimal separator of the user's locale settings.
  virtual char16_t DecimalSeparator() = 0;
};

IMainFormShell& SystemMainFormShell();

// The host's shell: answers come from the fields, requests are recorded. Removing an icon that
// is not shown fails with ERROR_GEN_FAILURE.
class HostMainFormShell : public IMainFormShell {
 public:
  std::optional<std::u16string> browseAnswer;         // the picker's answer
  char16_t decimalSeparator = u'.';
  bool trayAddFails = false;                          // NIM_ADD refused (no notification area)

  std::vector<std::string> urlsOpened;
  std::vector<std::u16string> browsePrompts;
  bool trayIconShown = false;
  int trayAdds = 0;

  std::optional<std::u16string> BrowseForFolder(const std::u16string& prompt) override;
  OsResult OpenUrl(const std::string& addressAnsi) override;
  OsResult AddTrayIcon(TForm& form, const std::string& tipAnsi) override;
  OsResult RemoveTrayIcon(TForm& form) override;
  char16_t DecimalSeparator() override { return decimalSeparator; }
};

}  // namespace setup
