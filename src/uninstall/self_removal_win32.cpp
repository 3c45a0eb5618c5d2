/*
 * A running program cannot delete its own file on Windows, so the work goes to a copy of it in the
 * temporary folder. StartSelfRemoval runs in the uninstaller and gives the copy a handle to wait
 * on and the path to remove. RunFinisher runs in that copy and starts the removal once the wait is
 * over. What cannot be done at once is left to the next restart.
 */
#include "uninstall/self_removal_win32.h"

#include <windows.h>

#include "platform/hidden_process_win32.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {

bool StartSelfRemoval(const std::u16string& program, IFileSystem& files) {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
  bool started = false;
  if (n > 0 && n <= MAX_PATH) {
    const std::u16string folder = FromW(temp);
    const std::u16string copy = IncludeTrailingBackslash(folder) + u"unstall-" + IntToText(::GetCurrentProcessId()) + u".exe";
    HANDLE self = nullptr;
    // GetCurrentProcess gives a pseudo handle that would mean the copy itself once used there, so
    // a real, inheritable one is made. SYNCHRONIZE is enough for a wait.
    if (::CopyFileW(W(program), W(copy), FALSE) &&
        ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0)) {
      // Closes only this process's handle; the started copy has inherited its own under the same
      // value.
      const UniqueKernelHandle ownHandle(self);
      const std::u16string line = u"\"" + copy + u"\" " +
                                  FinisherParameters({static_cast<uint64_t>(reinterpret_cast<uintptr_t>(self)), program});
      started = StartHiddenProcess(copy, line, folder, /*inheritHandles=*/true).ok();
      if (!started) files.DeleteFile(copy);
    }
  }
  if (!started) {
    files.ScheduleDeleteAtReboot(program);
    files.ScheduleFolderRemovalAtReboot(ExtractFileDir(program));
  }
  return started;
}

void RunFinisher(const FinisherRequest& request, const Seams& seams) {
  {
    // The number is valid here only through inheritance. The wait's result is not looked at, so
    // the removal also goes on after a timeout.
    const UniqueKernelHandle uninstaller(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(request.processHandle)));
    ::WaitForSingleObject(uninstaller.Get(), kFinisherWaitMs);
  }
  FinishSelfRemoval(request.program, seams.files, seams.clock);
  wchar_t own[MAX_PATH * 4];
  const DWORD n = ::GetModuleFileNameW(nullptr, own, MAX_PATH * 4);
  // A result equal to the buffer size means a cut path, which must not be scheduled.
  if (n > 0 && n < MAX_PATH * 4) ::MoveFileExW(own, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace setup
