// Starting a program with its window hidden: the setup's WinExec commands, the uninstaller's
// [Uninstall] commands and its self-removal copy.
#pragma once
#ifdef _WIN32

#include <string>

#include "platform/os_result.h"
#include "platform/win32_handles.h"

namespace setup {

// Starts `commandLineAnsi` (its first word is the program, found as CreateProcessA finds it) with
// SW_HIDE, no handles inherited, in the caller's folder. Returns the owner of the new process's
// handle (its thread's handle is closed), or the error of CreateProcessA.
OsValue<UniqueKernelHandle> StartHiddenProcess(const std::string& commandLineAnsi);

// The same for `application` given by path with a wide `commandLine`, started in `folder`;
// `inheritHandles` hands it the caller's inheritable handles.
OsValue<UniqueKernelHandle> StartHiddenProcess(const std::u16string& application, const std::u16string& commandLine,
                                               const std::u16string& folder, bool inheritHandles);

}  // namespace setup

#endif  // _WIN32
