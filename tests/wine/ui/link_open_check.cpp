// Opens an address the way the main window opens its agreement link, and stands in for the
// browser that the address's scheme is registered to:
//   link_open_check.exe open <address>     the main window's shell (IMainFormShell::OpenUrl)
//   link_open_check.exe desktop <address>  the desktop shell's way alone (ShellExecuteThroughDesktop)
//     print "result <Win32 code or HRESULT in hex>"; exit 0 when opened, 1 when not.
//   link_open_check.exe record <address>   as the handler: writes "handler.txt" beside itself,
//     UTF-8: "parent=<file name of the process that started it>", "address=<address>".
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/codepage.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/desktop_shell_open_win32.h"
#include "ui/main_form_shell.h"

using namespace setup;

namespace {

// The executable file name of this process's parent, or "?".
std::u16string ParentName() {
  const UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return u"?";
  const DWORD self = ::GetCurrentProcessId();
  DWORD parent = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more; more = ::Process32NextW(snapshot.Get(), &entry))
    if (entry.th32ProcessID == parent) return FromW(entry.szExeFile);
  return u"?";
}

int Record(const std::u16string& address) {
  wchar_t exe[MAX_PATH];
  const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  std::wstring path(exe, n);
  path = path.substr(0, path.rfind(L'\\') + 1) + L"handler.txt";
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return 1;
  std::fprintf(f, "parent=%s\naddress=%s\n", ToUtf8(ParentName()).c_str(), ToUtf8(address).c_str());
  std::fclose(f);
  return 0;
}

}  // namespace

int main() {
  int argc = 0;
  const UniqueLocalMem<wchar_t*> args(::CommandLineToArgvW(::GetCommandLineW(), &argc));
  wchar_t** argv = args.Get();
  if (!argv || argc != 3) {
    std::fprintf(stderr, "usage: link_open_check open|desktop|record <address>\n");
    return 2;
  }
  const std::u16string address = FromW(argv[2]);
  if (std::wcscmp(argv[1], L"record") == 0) return Record(address);
  const OsResult result = std::wcscmp(argv[1], L"desktop") == 0
                              ? ShellExecuteThroughDesktop(address)
                              : SystemMainFormShell().OpenUrl(ToAnsi(address));
  std::printf("result %lx\n", static_cast<unsigned long>(result.code));
  return result.ok() ? 0 : 1;
}
