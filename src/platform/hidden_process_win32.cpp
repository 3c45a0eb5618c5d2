/*
 * Both overloads prepare a hidden-window startup block and a zeroed PROCESS_INFORMATION, call the
 * ANSI or wide CreateProcess, and let Started turn the outcome into an owned process handle or an
 * error. Neither waits for the new process to end.
 */
#include "platform/hidden_process_win32.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

template <typename StartupInfo>
StartupInfo HiddenWindow() {
  StartupInfo si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  // Without this flag CreateProcess ignores wShowWindow, and SW_HIDE would have no effect.
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  return si;
}

OsValue<UniqueKernelHandle> Started(BOOL created, const PROCESS_INFORMATION& pi) {
  // Checked first, before another system call can replace the last error CreateProcess set.
  if (!created) return LastOsError();
  ProcessHandles handles(pi);
  return std::move(handles.process);
}

}  // namespace

OsValue<UniqueKernelHandle> StartHiddenProcess(const std::string& commandLineAnsi) {
  STARTUPINFOA si = HiddenWindow<STARTUPINFOA>();
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  // CreateProcessA may write into the command line: hand it a private, terminated copy.
  std::vector<char> line(commandLineAnsi.begin(), commandLineAnsi.end());
  line.push_back('\0');
  const BOOL created = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  return Started(created, pi);
}

OsValue<UniqueKernelHandle> StartHiddenProcess(const std::u16string& application, const std::u16string& commandLine,
                                               const std::u16string& folder, bool inheritHandles) {
  STARTUPINFOW si = HiddenWindow<STARTUPINFOW>();
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  std::u16string line = commandLine;  // CreateProcessW may write into it too
  // data() of a u16string is already terminated, so no NUL is appended as in the ANSI overload.
  const BOOL created = ::CreateProcessW(W(application), reinterpret_cast<wchar_t*>(line.data()), nullptr, nullptr,
                                        inheritHandles ? TRUE : FALSE, 0, nullptr, W(folder), &si, &pi);
  return Started(created, pi);
}

}  // namespace setup
