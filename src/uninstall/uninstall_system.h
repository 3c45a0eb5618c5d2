// The operations of the uninstaller that the setup's own seams (platform/seams.h) do not have:
// removing a folder, telling a link from a folder, deleting registry keys, and running a command
// with a time limit. Each is one Win32 call (or a short fixed sequence) under its own name.
//
// The Win32 implementation is UninstallSystemWin32(); native tests use HostUninstallSystem
// (uninstall_system_host.h): real files in temp folders, an in-memory registry and scripted
// command outcomes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_result.h"
#include "platform/registry.h"

namespace setup {

constexpr uint32_t kErrorTimeout = 1460;  // ERROR_TIMEOUT: a command outlived its time limit

class IUninstallSystem {
 public:
  virtual ~IUninstallSystem() = default;

  // True when the path is a reparse point (symbolic link, junction, mount point) or a Unix
  // symbolic link on the host; the link itself is looked at, never its target. False when the path
  // does not exist.
  virtual bool IsLink(const std::u16string& path) = 0;
  // RemoveDirectoryW: one folder, only when it is empty (ERROR_DIR_NOT_EMPTY otherwise).
  virtual OsResult RemoveFolder(const std::u16string& path) = 0;
  // MoveFileExW(folder, NULL, MOVEFILE_DELAY_UNTIL_REBOOT): Windows removes the folder at its next
  // start, after the files scheduled before it, if it is empty by then.
  virtual OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) = 0;

  // RegOpenKeyExA(KEY_READ) succeeds.
  virtual bool KeyExists(RegRoot root, const std::string& subKey) = 0;
  // RegQueryInfoKeyA: true when the key has neither sub-keys nor values.
  virtual OsValue<bool> KeyIsEmpty(RegRoot root, const std::string& subKey) = 0;
  // RegDeleteKeyA: the key with its values, only when it has no sub-keys (never recursive).
  virtual OsResult DeleteKey(RegRoot root, const std::string& subKey) = 0;

  // CreateProcessA with the command line (hidden, as the setup starts the product's programs),
  // then waits up to `timeoutMs`. Success when the process ended within the time (its own exit
  // code is not judged); ERROR_TIMEOUT when it was still running (it is left running); the start's
  // code when it could not be started.
  virtual OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) = 0;
};

}  // namespace setup
