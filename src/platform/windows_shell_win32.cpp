/*
 * Carries out the desktop requests through Win32, the shell and COM. Elevated starts and tray icon
 * changes fill a system record, make one call and turn its outcome into an OsResult. The folder
 * picker is the longest path: it enters a COM apartment, disables the thread's windows, shows the
 * dialog, enables the windows again and only then converts the chosen item into a path. The shell
 * object has no fields, so the caller passes the window handle again to remove an icon it added.
 */
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/desktop_shell_open_win32.h"
#include "platform/link_opener.h"
#include "platform/shell32_win32.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"
#include "platform/windows_shell.h"

namespace setup {

namespace {

// The application's icon at the notification area's size (icon group 1 of the executable), or
// the system's default. Shared icons: the system owns them.
HICON ApplicationIcon() {
  HICON icon = static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                               LR_SHARED));
  if (!icon) icon = ::LoadIconW(::GetModuleHandleW(nullptr), L"MAINICON");
  // A null module selects the system's own icons. This is reached only when both lookups in the
  // executable have failed.
  if (!icon) icon = ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  return icon;
}

// Windows that are already disabled are left out of the list. BrowseForFolder enables every window
// on it afterwards, and would otherwise wake one that was disabled before the picker opened.
BOOL CALLBACK CollectEnabledWindow(HWND wnd, LPARAM list) {
  // No exception crosses the system's enumeration: without memory for the list, it stops.
  try {
    if (::IsWindowVisible(wnd) && ::IsWindowEnabled(wnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

// The system identifies this icon by hWnd and uID, so adding and removing both start from this
// record to name the same one. The zeroed uFlags marks no optional member as valid, which is
// enough for NIM_DELETE.
NOTIFYICONDATAA TrayRecord(void* window) {
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof(data));
  data.cbSize = sizeof(NOTIFYICONDATAA);
  data.hWnd = static_cast<HWND>(window);
  data.uID = 0;
  return data;
}

class Win32LinkOpeners : public ILinkOpeners {
 public:
  OsResult OpenThroughDesktop(const std::string& addressAnsi) override {
    return ShellExecuteThroughDesktop(FromAnsi(addressAnsi));
  }
  OsResult OpenHere(const std::string& addressAnsi) override {
    const HINSTANCE r = shell32::ShellExecuteA(nullptr, "open", addressAnsi.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    const INT_PTR code = reinterpret_cast<INT_PTR>(r);
    // The returned HINSTANCE is no real handle: a value above 32 means success, and a smaller one
    // is an error number, such as 2 for a missing file.
    if (code > 32) return kOsSuccess;
    // The last error, else the small code ShellExecute returned (its SE_ERR_ numbers match
    // the Win32 codes for a missing file, path or access).
    const DWORD error = ::GetLastError();
    return FailedWith(error != ERROR_SUCCESS ? error : static_cast<uint32_t>(code));
  }
};

class Win32WindowsShell final : public IWindowsShell {
 public:
  void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t flags) override {
    ::MessageBoxW(nullptr, W(text), W(caption), flags);
  }

  OsResult ShellExecuteRunAs(const std::u16string& file, const std::optional<std::u16string>& parameters) override {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.lpVerb = L"runas";
    info.lpFile = W(file);
    info.lpParameters = parameters ? W(*parameters) : nullptr;
    info.nShow = SW_SHOWNORMAL;
    return Checked(shell32::ShellExecuteExW(&info));
  }

  OsResult OpenUrl(const std::string& addressAnsi) override {
    Win32LinkOpeners openers;
    return OpenLinkUnelevated(addressAnsi, openers);
  }

  std::optional<std::u16string> BrowseForFolder(const std::u16string& prompt, void* ownerWindow) override {
    // Declared before `item`, so it is destroyed after it and the item list is freed while COM is
    // still initialised. The new dialog style needs COM on this thread in apartment mode.
    const ComScope com(COINIT_APARTMENTTHREADED);
    // Disable the thread's other windows while the picker is open, as a modal dialog would.
    std::vector<HWND> disabled;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    for (HWND w : disabled) ::EnableWindow(w, FALSE);
    const UINT oldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);

    BROWSEINFOW info;
    std::memset(&info, 0, sizeof(info));
    info.hwndOwner = static_cast<HWND>(ownerWindow);
    info.pidlRoot = nullptr;
    info.pszDisplayName = nullptr;
    info.lpszTitle = W(prompt);
    // The values are 0x1, 0x40 and 0x20, together the 0x61 named in the interface.
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_VALIDATE;
    const UniqueCoTaskMem<ITEMIDLIST> item(shell32::SHBrowseForFolderW(&info));

    ::SetErrorMode(oldMode);
    for (HWND w : disabled) ::EnableWindow(w, TRUE);

    std::optional<std::u16string> result;
    // A cancelled picker leaves `item` empty, and an item without a file-system path fails the
    // conversion. Both give the caller nothing.
    if (item) {
      wchar_t path[MAX_PATH] = {};
      if (shell32::SHGetPathFromIDListW(item.Get(), path) && path[0]) result = FromW(path);
    }
    return result;
  }

  OsResult AddTrayIcon(void* window, uint32_t callbackMessage, const std::string& tipAnsi) override {
    NOTIFYICONDATAA data = TrayRecord(window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = callbackMessage;
    data.hIcon = ApplicationIcon();
    // Cuts the tip to leave room for its terminator: a szTip of 128 bytes takes at most 127. The
    // NUL itself comes from the zeroed record.
    const size_t n = tipAnsi.size() < sizeof(data.szTip) - 1 ? tipAnsi.size() : sizeof(data.szTip) - 1;
    std::memcpy(data.szTip, tipAnsi.data(), n);
    return Checked(shell32::Shell_NotifyIconA(NIM_ADD, &data));
  }

  OsResult RemoveTrayIcon(void* window) override {
    NOTIFYICONDATAA data = TrayRecord(window);
    return Checked(shell32::Shell_NotifyIconA(NIM_DELETE, &data));
  }

  char16_t DecimalSeparator() override {
    wchar_t buffer[8] = {};
    // The returned count includes the NUL, so 0 is a failure and 1 an empty separator; both fall
    // through to '.'. Of a longer separator only the first unit is used.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 1 && buffer[0]) {
      return static_cast<char16_t>(buffer[0]);
    }
    return u'.';
  }
};

}  // namespace

IWindowsShell& SystemWindowsShell() {
  static Win32WindowsShell shell;
  return shell;
}

}  // namespace setup
