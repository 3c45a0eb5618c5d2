/*
 * Carries out the uninstaller's folder, registry and process operations with direct Win32 calls.
 * The object keeps no state, so calls do not depend on each other. File calls report through the
 * thread's last error and registry calls through their return value, which is why LastCall serves
 * the first and FromStatus the second.
 */
#include "uninstall/uninstall_system_win32.h"

#include <windows.h>

#include "platform/hidden_process_win32.h"
#include "platform/text.h"
#include "platform/registry_root_win32.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

// The Win32 call has to be the argument itself, so that no other call can change the last error
// before it is read.
OsResult LastCall(BOOL ok) { return ok ? kOsSuccess : LastOsError(); }

class Win32UninstallSystem final : public IUninstallSystem {
 public:
  bool IsLink(const std::u16string& path) override {
    const DWORD attributes = ::GetFileAttributesW(W(path));
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass for a link.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
  OsResult RemoveFolder(const std::u16string& path) override { return LastCall(::RemoveDirectoryW(W(path))); }
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) override {
    // Success means only that the request was recorded; whether the folder goes is decided at the
    // restart.
    return LastCall(::MoveFileExW(W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  }
  bool KeyExists(RegRoot root, const std::string& subKey) override {
    UniqueRegKey key;
    // Any failure gives false, so a key that exists but may not be read also counts as absent.
    return ::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
  }
  OsValue<bool> KeyIsEmpty(RegRoot root, const std::string& subKey) override {
    UniqueRegKey key;
    const OsResult opened = FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()));
    // A key that cannot be opened or queried gives an error and not "empty", so the caller can
    // tell the two apart.
    if (!opened) return opened;
    DWORD subKeys = 0, values = 0;
    const OsResult queried = FromStatus(::RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                                       &values, nullptr, nullptr, nullptr, nullptr));
    if (!queried) return queried;
    return subKeys == 0 && values == 0;
  }
  OsResult DeleteKey(RegRoot root, const std::string& subKey) override {
    return FromStatus(::RegDeleteKeyA(RootHandle(root), subKey.c_str()));
  }
  OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) override {
    const OsValue<UniqueKernelHandle> process = StartHiddenProcess(commandLineAnsi);
    if (!process) return process.error();
    // Every result but WAIT_OBJECT_0 is reported as a timeout, a failed wait included. Leaving the
    // function closes the handle but does not end the process.
    return ::WaitForSingleObject(process->Get(), timeoutMs) == WAIT_OBJECT_0 ? kOsSuccess : FailedWith(kErrorTimeout);
  }
};

}  // namespace

IUninstallSystem& UninstallSystemWin32() {
  // Built at the first call and kept until the program ends; callers get a reference and own
  // nothing.
  static Win32UninstallSystem system;
  return system;
}

}  // namespace setup
