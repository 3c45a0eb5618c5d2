/*
 * Starts Windows processes and, where asked, waits on their handles. Hidden starts go through
 * StartHiddenProcess, which gives either a process handle or the error to pass on; StartProgram
 * calls CreateProcessW itself.
 */
#include <windows.h>

#include "platform/hidden_process_win32.h"
#include "platform/processes.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class Win32Processes : public IProcesses {
 public:
  OsResult StartHidden(const std::string& commandLineAnsi, bool wait) override {
    const OsValue<UniqueKernelHandle> process = StartHiddenProcess(commandLineAnsi);
    if (!process) return process.error();
    // The exit code is not read, so success says only that the process was started.
    if (wait) ::WaitForSingleObject(process->Get(), INFINITE);
    return kOsSuccess;
  }

  OsResult StartProgram(const std::u16string& path) override {
    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    if (!::CreateProcessW(W(path), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      // Read directly after the failed call, before another API call can overwrite the thread's
      // last error.
      return LastOsError();
    }
    ProcessHandles handles(pi);
    return kOsSuccess;
  }

  OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) override {
    const OsValue<UniqueKernelHandle> process = StartHiddenProcess(commandLineAnsi);
    if (!process) return process.error();
    // Zero `timeoutMs` only polls. Any wait result other than WAIT_OBJECT_0 is reported as a
    // timeout.
    return ::WaitForSingleObject(process->Get(), timeoutMs) == WAIT_OBJECT_0 ? kOsSuccess : FailedWith(kErrorTimeout);
  }
};

}  // namespace

IProcesses& SystemProcesses() {
  static Win32Processes processes;
  return processes;
}

}  // namespace setup
