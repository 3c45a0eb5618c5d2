#include <windows.h>

#include <vector>

#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class Win32Processes : public IProcesses {
 public:
  OsResult StartHidden(const std::string& commandLineAnsi, bool wait) override {
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    // CreateProcessA may write into the command line: hand it a private, terminated copy.
    std::vector<char> cmd(commandLineAnsi.begin(), commandLineAnsi.end());
    cmd.push_back('\0');
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      return LastOsError();
    }
    ProcessHandles handles(pi);
    if (wait) ::WaitForSingleObject(handles.process.Get(), INFINITE);
    return kOsSuccess;
  }

  OsResult StartProgram(const std::u16string& path) override {
    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    if (!::CreateProcessW(W(path), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      return LastOsError();
    }
    ProcessHandles handles(pi);
    return kOsSuccess;
  }
};

}  // namespace

IProcesses& SystemProcesses() {
  static Win32Processes processes;
  return processes;
}

}  // namespace setup
