// Windows' shell seam: what the programs ask of the desktop rather than of the files or the
// registry. Starting a program elevated, opening an address, the folder picker, the notification
// area's icon, the locale's decimal separator, and the system's message box without an owner.
// Windows are named by their native handle (HWND), which the form library gives.
//
// SystemWindowsShell() is the real one on Windows. On the host a message box writes its caption
// and text to the standard error stream and answers at once, the picker is cancelled, the
// separator is '.', and every other call is refused (ERROR_NOT_SUPPORTED); tests use recording
// fakes (the main window's: ui/main_form_shell.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os_result.h"

namespace setup {

// MessageBoxW flags (the portable code cannot include windows.h).
constexpr uint32_t kMbOk = 0x00000000;               // MB_OK
constexpr uint32_t kMbIconStop = 0x00000010;         // MB_ICONSTOP (MB_ICONERROR)
constexpr uint32_t kMbIconInformation = 0x00000040;  // MB_ICONINFORMATION
// MB_TASKMODAL: with no owner window, the thread's windows take no input while the box is up.
constexpr uint32_t kMbTaskModal = 0x00002000;

class IWindowsShell {
 public:
  virtual ~IWindowsShell() = default;

  // MessageBoxW with no owner window; returns when the box is closed.
  virtual void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t flags) = 0;

  // ShellExecuteExW with verb "runas", `file`, `parameters` (a null pointer when there are none),
  // SW_SHOWNORMAL, no mask flags, no owner window and no working folder. A refused consent is
  // ERROR_CANCELLED.
  virtual OsResult ShellExecuteRunAs(const std::u16string& file,
                                     const std::optional<std::u16string>& parameters) = 0;

  // Opens the address with the desktop user's rights where a desktop shell runs
  // (OpenLinkUnelevated: ShellExecuteThroughDesktop), else with ShellExecuteA(no owner, "open",
  // address, no parameters, no folder, SW_SHOWNORMAL) from this process.
  virtual OsResult OpenUrl(const std::string& addressAnsi) = 0;

  // The shell's folder picker (SHBrowseForFolderW, no root, flags 0x61) with `prompt`, owned by
  // `ownerWindow`; the chosen folder's path, or nothing on cancel. The thread's other windows are
  // disabled and critical-error boxes suppressed while it is open.
  virtual std::optional<std::u16string> BrowseForFolder(const std::u16string& prompt, void* ownerWindow) = 0;

  // Shell_NotifyIconA NIM_ADD / NIM_DELETE of `window`'s icon (uID 0, `callbackMessage`, the
  // application's icon, tip `tipAnsi`).
  virtual OsResult AddTrayIcon(void* window, uint32_t callbackMessage, const std::string& tipAnsi) = 0;
  virtual OsResult RemoveTrayIcon(void* window) = 0;

  // The decimal separator of the user's locale settings ('.' when it cannot be read).
  virtual char16_t DecimalSeparator() = 0;
};

IWindowsShell& SystemWindowsShell();

}  // namespace setup
