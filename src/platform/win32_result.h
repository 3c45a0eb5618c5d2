// OsResult from the ways Win32 reports a failure: a BOOL with the thread's last error, a status
// code, an HRESULT. Windows builds only.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include "platform/os_result.h"

namespace setup {

// The thread's last error, as a failure (ERROR_GEN_FAILURE when the call left none).
inline OsResult LastOsError() { return FailedWith(::GetLastError()); }

// Success when the call succeeded, else the thread's last error; read it right after the call.
inline OsResult Checked(BOOL succeeded) { return succeeded ? kOsSuccess : LastOsError(); }

// A status code returned by the call itself (the registry's LSTATUS).
inline OsResult FromStatus(LONG status) {
  return status == ERROR_SUCCESS ? kOsSuccess : FailedWith(static_cast<uint32_t>(status));
}

// An HRESULT: its Win32 code when it wraps one (FACILITY_WIN32, E_INVALIDARG gives 87), else the
// HRESULT's own bits (E_NOINTERFACE stays 0x80004002).
inline OsResult FromHresult(HRESULT hr) {
  if (SUCCEEDED(hr)) return kOsSuccess;
  if (HRESULT_FACILITY(hr) == FACILITY_WIN32) return FailedWith(static_cast<uint32_t>(HRESULT_CODE(hr)));
  return FailedWith(static_cast<uint32_t>(hr));
}

}  // namespace setup

#endif  // _WIN32
