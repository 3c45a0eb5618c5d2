// Process-start seam.
//
// SystemProcesses() calls CreateProcessA/W on Windows. On the host it records the requests and
// starts nothing (HostProcesses); tests use a recording fake.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_result.h"

namespace setup {

class IProcesses {
 public:
  virtual ~IProcesses() = default;
  // CreateProcessA with no application name, this command line (ANSI), no inheritance, no
  // creation flags, inherited environment and folder, STARTUPINFOA with STARTF_USESHOWWINDOW and
  // SW_HIDE. When `wait` is set and the start succeeded, waits (INFINITE) for the process.
  // Fails as CreateProcessA failed.
  virtual OsResult StartHidden(const std::string& commandLineAnsi, bool wait) = 0;
  // CreateProcessW with `path` as the application, no arguments, default STARTUPINFOW; not waited.
  virtual OsResult StartProgram(const std::u16string& path) = 0;
  // Starts the command line as StartHidden does, then waits up to `timeoutMs`. Success when the
  // process ended within the time (its own exit code is not judged); ERROR_TIMEOUT when it was
  // still running (it is left running); the start's code when it could not be started.
  virtual OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) = 0;
};

IProcesses& SystemProcesses();

}  // namespace setup
