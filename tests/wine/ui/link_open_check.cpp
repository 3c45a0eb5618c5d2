// Opens an address the way the main window opens its agreement link, and prints the outcome:
//   link_open_check.exe open <address>     the main window's shell (IMainFormShell::OpenUrl)
//   link_open_check.exe desktop <address>  the desktop shell's way alone (ShellExecuteThroughDesktop)
// Prints "result <Win32 code or HRESULT in hex>"; exits with 0 when it was opened, 1 when not.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "ui/desktop_shell_open.h"
#include "ui/main_form_shell.h"

using namespace setup;

int main() {
  int argc = 0;
  const UniqueLocalMem<wchar_t*> args(::CommandLineToArgvW(::GetCommandLineW(), &argc));
  wchar_t** argv = args.Get();
  if (!argv || argc != 3) {
    std::fprintf(stderr, "usage: link_open_check open|desktop <address>\n");
    return 2;
  }
  const std::u16string address = FromW(argv[2]);
  const OsResult result = std::wcscmp(argv[1], L"desktop") == 0
                              ? ShellExecuteThroughDesktop(address)
                              : SystemMainFormShell().OpenUrl(ToAnsi(address));
  std::printf("result %lx\n", static_cast<unsigned long>(result.code));
  return result.ok() ? 0 : 1;
}
