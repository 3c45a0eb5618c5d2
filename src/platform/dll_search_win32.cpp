/*
 * Narrows the process's DLL search, trying the stricter call first and the weaker one only if that
 * is absent or fails; the result tells which took effect.
 */
#include "platform/dll_search.h"

#include <windows.h>

namespace setup {

DllSearchRestriction RestrictDllSearch() {
  // kernel32 is mapped into every process: GetModuleHandleW loads nothing.
  const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  const auto setDefault = kernel32 ? reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
                                         ::GetProcAddress(kernel32, "SetDefaultDllDirectories")))
                                   : nullptr;
  // Where kernel32 lacks the export, `setDefault` is null and must not be called.
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return DllSearchRestriction::SystemFolderOnly;
  if (::SetDllDirectoryW(L"")) return DllSearchRestriction::CurrentFolderRemoved;
  return DllSearchRestriction::Unrestricted;
}

}  // namespace setup
