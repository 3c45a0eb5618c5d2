/*
 * Reads process and Windows facts from Win32 and holds two handles between calls: the
 * single-instance mutex and the rights-probe key. The probe's set and delete steps work on the key
 * that a successful open stored, so the order is open, set, delete, close. The object is static,
 * so a mutex nobody closes lasts as long as the process.
 */
#include <windows.h>

#include <utility>
#include <vector>

#include "platform/system_info.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {

namespace {

class Win32SystemInfo final : public ISystemInfo {
 public:
  std::string CommandLineAnsi() override {
    const char* line = ::GetCommandLineA();
    return line ? std::string(line) : std::string();
  }

  std::u16string OwnModulePath() override {
    // Grows the buffer until the whole path fits (paths may exceed MAX_PATH).
    std::vector<wchar_t> buffer(MAX_PATH);
    while (true) {
      const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
      if (n == 0) return {};
      // A truncated path returns the full buffer size: 300 characters in a buffer of 260 give 260,
      // so it doubles to 520 and the next call returns 300.
      if (n < buffer.size()) return FromW(buffer.data());
      // Ends the doubling once a buffer beyond the longest Windows path is still too small.
      if (buffer.size() >= 32768) return {};
      buffer.resize(buffer.size() * 2);
    }
  }

  VersionRead ReadWindowsVersion() override {
    OSVERSIONINFOA info{};
    // GetVersionExA fails unless the size field is set first.
    info.dwOSVersionInfoSize = sizeof(info);
    VersionRead result;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    result.ok = ::GetVersionExA(&info) != FALSE;
#pragma GCC diagnostic pop
    if (result.ok) {
      result.majorVersion = info.dwMajorVersion;
    } else {
      result.lastError = ::GetLastError();
    }
    return result;
  }

  MutexCreation CreateSingleInstanceMutex(const std::string& name) override {
    UniqueKernelHandle mutex(::CreateMutexA(nullptr, FALSE, name.c_str()));
    MutexCreation result;
    // Read before any other system call can change it. An existing mutex still yields a valid
    // handle, with ERROR_ALREADY_EXISTS here.
    result.lastError = ::GetLastError();
    result.created = mutex.Valid();
    // Closes a previously held mutex, which is why the last error is saved first.
    mutex_ = std::move(mutex);
    return result;
  }

  void CloseSingleInstanceMutex() override { mutex_.Reset(); }

  OsResult OpenRightsProbeKey() override {
    UniqueRegKey key;
    const OsResult opened =
        FromStatus(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows", 0, KEY_ALL_ACCESS, key.Put()));
    // A failed open leaves probeKey_ as it was.
    if (opened) probeKey_ = std::move(key);
    return opened;
  }

  OsResult SetRightsProbeValue() override {
    const DWORD zero = 0;
    // The null name selects the key's unnamed value.
    return FromStatus(
        ::RegSetValueExA(probeKey_.Get(), nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof(zero)));
  }

  OsResult DeleteRightsProbeValue() override { return FromStatus(::RegDeleteValueA(probeKey_.Get(), nullptr)); }

  void CloseRightsProbeKey() override { probeKey_.Reset(); }

 private:
  UniqueKernelHandle mutex_;
  UniqueRegKey probeKey_;
};

}  // namespace

ISystemInfo& SystemInfo() {
  static Win32SystemInfo info;
  return info;
}

}  // namespace setup
