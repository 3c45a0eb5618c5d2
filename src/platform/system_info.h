// System-information seam: what this process learns about the system and itself, and the one
// process-wide object it holds. The Windows version, the own program's path, the command line,
// the administrator-rights probe and the single-instance mutex.
//
// SystemInfo() is the real one: Win32 calls on Windows. On the host (native builds) it answers
// for a Windows 10 process with administrator rights, whose command line is the program's own
// path; tests of the start-up use a recording fake instead.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_result.h"

namespace setup {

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

class ISystemInfo {
 public:
  virtual ~ISystemInfo() = default;

  // The process's ANSI command line as GetCommandLineA returns it.
  virtual std::string CommandLineAnsi() = 0;
  // Full path of the running executable (GetModuleFileNameW of the own module), any length;
  // empty when it cannot be read.
  virtual std::u16string OwnModulePath() = 0;
  // GetVersionExA with a zeroed OSVERSIONINFOA whose size field is set.
  virtual VersionRead ReadWindowsVersion() = 0;

  // CreateMutexA(no security attributes, not initially owned, `name`). The seam keeps the handle
  // (if any) open until CloseSingleInstanceMutex or the end of the process.
  virtual MutexCreation CreateSingleInstanceMutex(const std::string& name) = 0;
  // CloseHandle of that handle; nothing when none is held.
  virtual void CloseSingleInstanceMutex() = 0;

  // The rights probe on HKEY_LOCAL_MACHINE "SOFTWARE\\Microsoft\\Windows", in four calls so that
  // its order is visible: RegOpenKeyExW(KEY_ALL_ACCESS), and on success the seam keeps the key
  // open;
  virtual OsResult OpenRightsProbeKey() = 0;
  // RegSetValueExA of the key's unnamed value: REG_DWORD, 4 bytes holding 0;
  virtual OsResult SetRightsProbeValue() = 0;
  // RegDeleteValueA of the key's unnamed value;
  virtual OsResult DeleteRightsProbeValue() = 0;
  // RegCloseKey of the opened key.
  virtual void CloseRightsProbeKey() = 0;
};

ISystemInfo& SystemInfo();

}  // namespace setup
