// wine_launch: starts a program with an exact Windows command line, waits for it and exits with
// its exit code. wine builds a program's command line from its Unix arguments, quoting any with a
// blank and escaping quotes in them; this launcher takes its arguments back apart and passes the
// text to CreateProcessW unchanged.
//
//   wine_launch <exe> [<parameter text>]   command line: "<exe>" <parameter text>
//   wine_launch --cmdline <command line>   the whole command line as given
//
// The child inherits the standard handles. Exit codes of the launcher itself: 254 wrong usage,
// 253 the program could not be started, 252 its exit code could not be read.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32_handles.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || argc > 3 || (std::wstring(argv[1]) == L"--cmdline" && argc != 3)) {
    std::fwprintf(stderr, L"usage: wine_launch <exe> [<parameter text>] | --cmdline <command line>\n");
    return 254;
  }
  std::wstring commandLine;
  if (std::wstring(argv[1]) == L"--cmdline") {
    commandLine = argv[2];
  } else {
    commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
    if (argc == 3) commandLine += L" " + std::wstring(argv[2]);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line buffer: pass a writable copy.
  std::wstring buffer = commandLine;
  if (!::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fwprintf(stderr, L"wine_launch: cannot start %ls (error %lu)\n", commandLine.c_str(), ::GetLastError());
    return 253;
  }
  const setup::ProcessHandles handles(process);
  ::WaitForSingleObject(handles.process.Get(), INFINITE);
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(handles.process.Get(), &exitCode)) return 252;
  return static_cast<int>(exitCode);
}
