// The operating-system calls of the setup's entry, behind one narrow seam so that the start-up
// sequence runs natively in tests against a fake. StartupSystemWin32() is the real one; each
// method is one Win32 call (or a fixed short sequence of them) under its own name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/os_result.h"

namespace setup {

// Win32 numbers used by the start-up sequence (the portable code cannot include windows.h; the
// error codes are in platform/os_result.h).
constexpr uint32_t kMbOk = 0x00000000;         // MB_OK
constexpr uint32_t kMbIconStop = 0x00000010;   // MB_ICONSTOP (MB_ICONERROR)
constexpr uint32_t kMbIconInformation = 0x00000040;  // MB_ICONINFORMATION
// MB_TASKMODAL: with no owner window, the thread's windows take no input while the box is up.
constexpr uint32_t kMbTaskModal = 0x00002000;

// Outcome of CreateMutexA together with the GetLastError value read right after it.
struct MutexCreation {
  bool created = false;  // a handle came back (new or already existing mutex)
  uint32_t lastError = 0;
};

// Outcome of GetVersionExA; `lastError` is GetLastError right after a failed call.
struct VersionRead {
  bool ok = false;
  uint32_t majorVersion = 0;
  uint32_t lastError = 0;
};

class IStartupSystem {
 public:
  virtual ~IStartupSystem() = default;

  // CreateMutexA(no security attributes, not initially owned, `name`). The seam keeps the handle
  // (if any) open until CloseSingleInstanceMutex or the end of the process.
  virtual MutexCreation CreateSingleInstanceMutex(const std::string& name) = 0;
  // CloseHandle of that handle; nothing when none is held.
  virtual void CloseSingleInstanceMutex() = 0;

  // The process's ANSI command line as GetCommandLineA returns it.
  virtual std::string CommandLineAnsi() = 0;
  // Full path of the running executable (GetModuleFileNameW of the own module), any length.
  virtual std::u16string OwnModulePath() = 0;

  // GetVersionExA with a zeroed OSVERSIONINFOA whose size field is set.
  virtual VersionRead GetVersionExA() = 0;
  // MessageBoxW with no owner window.
  virtual void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t flags) = 0;

  // The rights probe on HKEY_LOCAL_MACHINE "SOFTWARE\\Microsoft\\Windows":
  // RegOpenKeyExW(KEY_ALL_ACCESS); on success the seam keeps the key open.
  virtual OsResult OpenProbeKey() = 0;
  // RegSetValueExA of the key's unnamed value: REG_DWORD, 4 bytes holding 0. The sequence does
  // not act on its result.
  virtual OsResult SetProbeValue() = 0;
  // RegDeleteValueA of the key's unnamed value.
  virtual OsResult DeleteProbeValue() = 0;
  // RegCloseKey of the opened key.
  virtual void CloseProbeKey() = 0;

  // ShellExecuteExW with verb "runas", `file`, `parameters` (a null pointer when there are none),
  // SW_SHOWNORMAL, no mask flags, no owner window and no working folder. A refused consent is
  // ERROR_CANCELLED.
  virtual OsResult ShellExecuteRunAs(const std::u16string& file,
                                     const std::optional<std::u16string>& parameters) = 0;
};

// The real seam (Windows builds only).
IStartupSystem& StartupSystemWin32();

}  // namespace setup
